#include "game/core/LoadDataFromWeb.h"

#include "engine/core/Log.h"
#include "game/core/WebDataDownload.h"

using namespace eng;

namespace qm {

void LoadDataFromWeb::Start() {
  StartCoroutine(DataLoadTimeOut());
}

Task LoadDataFromWeb::DataLoadTimeOut() {
  WebDataDownload download;
  co_await download.DataLoadTimeOut(path, timeOut);
  if (!download.Accepted()) co_return;
  // The mailbox controller (PostMgr, through its static instance) is not part of the game
  // yet, so the document has no receiver.
  Log::Info("Post file received ({} bytes); there is no mailbox to hand it to",
            download.Text().size());
}

}  // namespace qm
