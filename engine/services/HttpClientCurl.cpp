// The HTTP client's transfers through libcurl's multi interface (the desktop's; the page has
// its own, engine/backend/web/WebHttp.cpp).
#include "engine/services/HttpClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

// The schemes a request's own URL may use; redirects get a separate, possibly narrower, list from
// RedirectSchemes.
constexpr const char* kProtocols = "http,https";
constexpr long kMaxRedirects = 10;
constexpr const char* kUserAgent = "Quillmoor";

// curl_global_init must come before other libcurl use and acts on the whole process, so a second
// client must not repeat it. A failure is only logged, and the constructor goes on.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      Log::Error("HTTP: libcurl could not be initialised; every request will fail");
    }
  });
}

CURLM* Multi(void* handle) {
  return static_cast<CURLM*>(handle);
}

}  // namespace

// The handles of one running transfer. The request owns them and frees them when the
// transfer ends, is disposed or is dropped.
struct HttpRequest::Transfer {
  CURLM* multi = nullptr;  // set while the transfer is part of the client's multi handle
  CURL* easy = nullptr;
  curl_mime* mime = nullptr;
  curl_slist* headers = nullptr;
  // Set by Receive and read by CollectFinished: curl reports the stop only as a write error, which
  // would not tell the caller that the size was the cause.
  bool tooLarge = false;
  // curl writes through a pointer to this buffer, so it must live as long as the easy handle. It
  // can stay empty after a failure; CollectFinished then falls back to curl's general text for the
  // code.
  char errorText[CURL_ERROR_SIZE] = {};
};

// --- HttpRequest ---

HttpRequest::HttpRequest(std::string url) : _url(std::move(url)) {}

HttpRequest::~HttpRequest() {
  ReleaseTransfer();
}

// Does nothing the second time, so Dispose, the end of a transfer and the destructor may each call
// it. The easy handle must leave the multi handle before it is cleaned up. The form and the header
// list go last, because curl does not copy them and may read them as long as the transfer runs.
void HttpRequest::ReleaseTransfer() {
  if (!_transfer) return;
  if (_transfer->easy) {
    if (_transfer->multi) curl_multi_remove_handle(_transfer->multi, _transfer->easy);
    curl_easy_cleanup(_transfer->easy);
  }
  if (_transfer->mime) curl_mime_free(_transfer->mime);
  if (_transfer->headers) curl_slist_free_all(_transfer->headers);
  _transfer.reset();
}

// Curl calls this for each piece, already decompressed, so the limit holds for the decoded size.
// With 1,040,000 bytes stored, a piece of 16,384 would make 1,056,384, over the 1,048,576 allowed,
// and is refused whole; a body of exactly the limit passes.
size_t HttpRequest::Receive(char* data, size_t size, size_t count, void* self) {
  auto* request = static_cast<HttpRequest*>(self);
  const size_t bytes = size * count;
  if (request->_text.size() + bytes > HttpClient::kMaxAnswerBytes) {
    request->_transfer->tooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  request->_text.append(data, bytes);
  return bytes;
}

// --- HttpClient ---

HttpClient::HttpClient() {
  InitCurlOnce();
  _multi = curl_multi_init();
  if (!_multi) Log::Error("HTTP: no transfer handle could be made; every request will fail");
}

// Callers may hold requests longer than the client lives. Each transfer is released here, while
// the multi handle still exists, so that a later request destructor finds nothing left to remove
// from it. Requests already done keep their own result.
HttpClient::~HttpClient() {
  for (auto& request : _running) {
    if (!request->IsDone()) request->Finish("the HTTP client shut down");
    request->ReleaseTransfer();
  }
  _running.clear();
  if (_multi) curl_multi_cleanup(Multi(_multi));
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url) {
  auto request = std::make_shared<HttpRequest>(url);
  request->_transfer = std::make_unique<HttpRequest::Transfer>();
  // A null handle is not checked here: Start turns it into a finished request with an error.
  request->_transfer->easy = curl_easy_init();
  return Start(std::move(request));
}

std::shared_ptr<HttpRequest> HttpClient::PostFile(const std::string& url,
                                                  const HttpFilePart& part) {
  auto request = std::make_shared<HttpRequest>(url);
  request->_transfer = std::make_unique<HttpRequest::Transfer>();
  CURL* easy = request->_transfer->easy = curl_easy_init();
  if (easy) {
    curl_mime* mime = request->_transfer->mime = curl_mime_init(easy);
    curl_mimepart* field = curl_mime_addpart(mime);
    curl_mime_name(field, part.fieldName.c_str());
    curl_mime_filename(field, part.fileName.c_str());
    curl_mime_type(
        field, part.contentType.empty() ? "application/octet-stream" : part.contentType.c_str());
    // The bytes are copied with their explicit length, so the part need not outlive this call and
    // may contain zero bytes.
    curl_mime_data(field, part.bytes.data(), part.bytes.size());
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
  }
  return Start(std::move(request));
}

std::shared_ptr<HttpRequest> HttpClient::Send(const HttpCall& call) {
  auto request = std::make_shared<HttpRequest>(call.url);
  request->_transfer = std::make_unique<HttpRequest::Transfer>();
  HttpRequest::Transfer& t = *request->_transfer;
  CURL* easy = t.easy = curl_easy_init();
  if (easy) {
    if (call.method == "POST") {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
    } else if (call.method != "GET") {
      // Changes only the method word. A PUT gets its body from the post fields below; a DELETE
      // without a body sends none.
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, call.method.c_str());
    }
    if (!call.body.empty() || call.method == "POST" || call.method == "PUT") {
      // The size must be set before the copy: curl would otherwise measure the body as a C string
      // and cut it at the first zero byte.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(call.body.size()));
      curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, call.body.c_str());
    }
    const std::string type = "Content-Type: " + (call.contentType.empty()
                                                      ? std::string("application/json")
                                                      : call.contentType);
    t.headers = curl_slist_append(t.headers, type.c_str());
    // No "Expect: 100-continue" round trip for a small body.
    t.headers = curl_slist_append(t.headers, "Expect:");
    for (const auto& header : call.headers) {
      t.headers = curl_slist_append(t.headers, header.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
  }
  // Since redirects are off, a 302 is the final answer here and ends the request with the error
  // "HTTP status 302".
  return Start(std::move(request), false, call.timeoutSeconds);
}

std::shared_ptr<HttpRequest> HttpClient::Start(std::shared_ptr<HttpRequest> request,
                                               bool redirects, long timeoutSeconds) {
  HttpRequest::Transfer& t = *request->_transfer;
  if (!t.easy || !_multi) {
    request->Finish("no transfer could be made");
    request->ReleaseTransfer();
    return request;
  }
  curl_easy_setopt(t.easy, CURLOPT_URL, request->_url.c_str());
  curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, kProtocols);
  curl_easy_setopt(t.easy, CURLOPT_REDIR_PROTOCOLS_STR, RedirectSchemes(request->_url));
  curl_easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, redirects ? 1L : 0L);
  curl_easy_setopt(t.easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(t.easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(t.easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // A caller can shorten the limit but not extend it: 30 stays 30, 300 becomes 120.
  curl_easy_setopt(t.easy, CURLOPT_TIMEOUT, std::min(timeoutSeconds, kTransferTimeLimitSeconds));
  // Keeps libcurl from using signals for its time-outs, which would affect the whole process.
  curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(t.easy, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(t.easy, CURLOPT_ACCEPT_ENCODING, "");  // whatever curl can decode
  curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.errorText);
  curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &HttpRequest::Receive);
  curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, request.get());
  // CollectFinished gets the request back through this raw pointer. It stays valid because
  // _running shares ownership, and a request that is destroyed takes its handle out of the multi
  // handle first.
  curl_easy_setopt(t.easy, CURLOPT_PRIVATE, request.get());
  if (curl_multi_add_handle(Multi(_multi), t.easy) != CURLM_OK) {
    request->Finish("the transfer could not be started");
    request->ReleaseTransfer();
    return request;
  }
  // Set only after the handle was added, so that ReleaseTransfer on the failure path above does
  // not remove a handle that never joined.
  t.multi = Multi(_multi);
  _running.push_back(request);
  return request;
}

void HttpClient::Poll() {
  if (_running.empty()) return;
  // Comes before the step, so no data is moved for a request without a reader.
  DropAbandoned();
  int stillRunning = 0;
  const CURLMcode code = curl_multi_perform(Multi(_multi), &stillRunning);
  if (code != CURLM_OK) Log::Error("HTTP: transfer step failed: {}", curl_multi_strerror(code));
  CollectFinished();
  std::erase_if(_running, [](const auto& request) { return request->IsDone(); });
}

void HttpClient::CollectFinished() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(Multi(_multi), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    HttpRequest* request = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
    if (!request || !request->_transfer) continue;
    const HttpRequest::Transfer& t = *request->_transfer;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &request->_status);
    // Copied out now because releasing the transfer below invalidates curl's message, and with it
    // the transfer t refers to.
    const CURLcode result = message->data.result;
    std::string error;
    if (t.tooLarge) {
      error = fmt::format("the answer is larger than {} bytes", kMaxAnswerBytes);
      // The part received is not the document: nothing of it is kept.
      std::string().swap(request->_text);
    } else if (result != CURLE_OK) {
      error = t.errorText[0] ? t.errorText : curl_easy_strerror(result);
    } else if (request->_status < 200 || request->_status > 299) {
      error = fmt::format("HTTP status {}", request->_status);
    }
    request->Finish(std::move(error));
    request->ReleaseTransfer();
  }
}

}  // namespace eng
