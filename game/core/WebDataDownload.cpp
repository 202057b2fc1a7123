/*
 * Runs one HTTP request as a coroutine that checks it once per frame, then keeps either the
 * accepted text or nothing.
 */
#include "game/core/WebDataDownload.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/HttpClient.h"

using namespace eng;

namespace qm {

// The url is taken by value because the coroutine still uses it after co_await, when a caller's
// string could be gone.
Task WebDataDownload::DataLoadTimeOut(std::string url, float timeOut) {
  // The earlier outcome goes first, so a reused object that fails does not show the previous text.
  _accepted = false;
  _text.clear();
  std::shared_ptr<HttpRequest> request = Http::Get(url);
  double timer = 0;
  bool failed = false;
  for (;;) {
    // Tested before the time-out, so an answer found on the frame that passes the limit still
    // counts.
    if (request->IsDone()) break;
    if (timer > timeOut) {
      failed = true;
      break;
    }
    co_await NextFrame();
    timer += Time::DeltaTime();
  }
  if (failed) {
    Log::Info("No answer from {} within {} s", url, timeOut);
    Log::Info("{}", kTimedOutLog);
    request->Dispose();
    co_return;
  }
  if (!request->Succeeded() || !BeginsWithXml(request->Text())) {
    Log::Info("{}: {}", url,
              request->Succeeded() ? "the answer does not begin with \"<?xml\"" : request->Error());
    Log::Info("{}", kMissingLog);
    co_return;
  }
  Log::Info("{}", kSucceededLog);
  _accepted = true;
  _text = request->Text();
}

bool WebDataDownload::BeginsWithXml(std::string_view text) {
  return text.starts_with("<?xml");
}

}  // namespace qm
