// What the HTTP client does whichever transport moves its bytes (libcurl on the desktop,
// the browser's fetch in a page).
#include "engine/services/HttpClient.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"

namespace eng {

// --- HttpRequest ---

// The constructor and destructor are the transport's: they own its transfer.

void HttpRequest::Dispose() {
  if (!_done) Finish("disposed");
  ReleaseTransfer();
}

void HttpRequest::Finish(std::string error) {
  _done = true;
  _error = std::move(error);
}

// --- HttpClient ---

int HttpClient::PendingCount() const {
  return static_cast<int>(std::count_if(_running.begin(), _running.end(),
                                        [](const auto& request) { return !request->IsDone(); }));
}

const char* HttpClient::RedirectSchemes(std::string_view url) {
  constexpr std::string_view kSecure = "https://";
  const bool secure = url.size() >= kSecure.size() &&
                      std::equal(kSecure.begin(), kSecure.end(), url.begin(), [](char a, char b) {
                        return a == std::tolower(static_cast<unsigned char>(b));
                      });
  return secure ? "https" : "http,https";
}

// A request that only this client still holds has no reader: its transfer is stopped.
void HttpClient::DropAbandoned() {
  std::erase_if(_running, [](const auto& request) { return request.use_count() == 1; });
}

// --- facade ---

std::shared_ptr<HttpRequest> Http::Get(const std::string& url) {
  return Engine::Current().GetHttp().Get(url);
}

std::shared_ptr<HttpRequest> Http::PostFile(const std::string& url, const HttpFilePart& part) {
  return Engine::Current().GetHttp().PostFile(url, part);
}

std::shared_ptr<HttpRequest> Http::Send(const HttpCall& call) {
  return Engine::Current().GetHttp().Send(call);
}

int Http::PendingCount() {
  return Engine::Current().GetHttp().PendingCount();
}

}  // namespace eng
