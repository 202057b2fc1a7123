// The HTTP client's transfers in a web page: the browser's fetch (emscripten_fetch over
// XMLHttpRequest). The browser follows redirects, verifies certificates and keeps to its
// cross-origin rules (a server of another origin must allow the page); a relative URL is
// taken from the page's address. Answers arrive between frames and end their request at once.
#include <emscripten/fetch.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/HttpClient.h"

namespace eng {

namespace {

// Which URLs a page may ask for: http and https, and addresses relative to the page.
bool Speakable(const std::string& url) {
  const size_t colon = url.find(':');
  const size_t stop = url.find_first_of("/?#");
  if (colon == std::string::npos || (stop != std::string::npos && stop < colon)) return true;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme == "http" || scheme == "https";
}

std::string Boundary() {
  std::random_device device;
  return fmt::format("----QuillmoorForm{:08x}{:08x}", device(), device());
}

}  // namespace

// A transfer under way. The browser's answer comes back to the flight; a request that ends
// (disposed, dropped) before the answer leaves its flight behind, and the answer then only
// frees it.
struct HttpFlight {
  HttpRequest* request = nullptr;  // null once the request has gone
};

struct HttpRequest::Transfer {
  HttpFlight* flight = nullptr;  // while the browser has the request
  std::string method = "GET";
  std::string body;                  // sent when not empty (or for a POST or PUT)
  std::vector<std::string> headers;  // names and values, one after the other
};

// --- HttpRequest ---

HttpRequest::HttpRequest(std::string url) : _url(std::move(url)) {}

HttpRequest::~HttpRequest() {
  ReleaseTransfer();
}

void HttpRequest::ReleaseTransfer() {
  if (!_transfer) return;
  if (_transfer->flight) _transfer->flight->request = nullptr;  // the answer frees it
  _transfer.reset();
}

// --- HttpClient ---

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
  for (auto& request : _running) {
    if (!request->IsDone()) request->Finish("the HTTP client shut down");
    request->ReleaseTransfer();
  }
  _running.clear();
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url) {
  auto request = std::make_shared<HttpRequest>(url);
  request->_transfer = std::make_unique<HttpRequest::Transfer>();
  return Start(std::move(request));
}

std::shared_ptr<HttpRequest> HttpClient::PostFile(const std::string& url,
                                                  const HttpFilePart& part) {
  auto request = std::make_shared<HttpRequest>(url);
  request->_transfer = std::make_unique<HttpRequest::Transfer>();
  const std::string boundary = Boundary();
  std::string& body = request->_transfer->body;
  body = fmt::format(
      "--{}\r\nContent-Disposition: form-data; name=\"{}\"; filename=\"{}\"\r\n"
      "Content-Type: {}\r\n\r\n",
      boundary, part.fieldName, part.fileName,
      part.contentType.empty() ? "application/octet-stream" : part.contentType);
  body += part.bytes;
  body += fmt::format("\r\n--{}--\r\n", boundary);
  request->_transfer->method = "POST";
  request->_transfer->headers = {"Content-Type", "multipart/form-data; boundary=" + boundary};
  return Start(std::move(request));
}

// The browser follows any redirect itself; it does not carry such a request's headers to
// another origin.
std::shared_ptr<HttpRequest> HttpClient::Send(const HttpCall& call) {
  auto request = std::make_shared<HttpRequest>(call.url);
  request->_transfer = std::make_unique<HttpRequest::Transfer>();
  HttpRequest::Transfer& t = *request->_transfer;
  t.method = call.method;
  t.body = call.body;
  t.headers = {"Content-Type", call.contentType.empty() ? "application/json" : call.contentType};
  for (const std::string& header : call.headers) {
    const size_t colon = header.find(':');
    if (colon == std::string::npos) continue;
    const size_t value = header.find_first_not_of(' ', colon + 1);
    t.headers.push_back(header.substr(0, colon));
    t.headers.push_back(value == std::string::npos ? "" : header.substr(value));
  }
  return Start(std::move(request), false, call.timeoutSeconds);
}

std::shared_ptr<HttpRequest> HttpClient::Start(std::shared_ptr<HttpRequest> request, bool,
                                               long timeoutSeconds) {
  if (!Speakable(request->_url)) {
    request->Finish("only http and https are spoken");
    request->ReleaseTransfer();
    return request;
  }
  HttpRequest::Transfer& t = *request->_transfer;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", t.method.c_str());
  // Always asked of the server: the browser's own cache keeps to the server's rules.
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  attr.timeoutMSecs =
      static_cast<unsigned>(std::min(timeoutSeconds, kTransferTimeLimitSeconds) * 1000);
  // Read by the browser while the request starts: names and values, then a null.
  std::vector<const char*> headers;
  for (const std::string& text : t.headers) headers.push_back(text.c_str());
  headers.push_back(nullptr);
  if (!t.headers.empty()) attr.requestHeaders = headers.data();
  if (!t.body.empty() || t.method == "POST" || t.method == "PUT") {
    attr.requestData = t.body.data();
    attr.requestDataSize = t.body.size();
  }
  t.flight = new HttpFlight{request.get()};
  attr.userData = t.flight;
  const auto done = [](emscripten_fetch_t* fetch) {
    auto* flight = static_cast<HttpFlight*>(fetch->userData);
    if (HttpRequest* r = flight->request) {
      r->_status = fetch->status;
      std::string error;
      if (fetch->numBytes > HttpClient::kMaxAnswerBytes) {
        error = fmt::format("the answer is larger than {} bytes", HttpClient::kMaxAnswerBytes);
      } else {
        if (fetch->data) r->_text.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        if (fetch->status == 0) {
          error =
              "no answer (no connection, a time-out, or the server does not allow this "
              "page's origin)";
        } else if (fetch->status < 200 || fetch->status > 299) {
          error = fmt::format("HTTP status {}", fetch->status);
        }
      }
      r->_transfer->flight = nullptr;
      r->Finish(std::move(error));
      r->ReleaseTransfer();
    }
    delete flight;
    emscripten_fetch_close(fetch);
  };
  attr.onsuccess = done;
  attr.onerror = done;
  _running.push_back(request);
  if (!emscripten_fetch(&attr, request->_url.c_str()) && !request->IsDone()) {
    // Nothing was started, and nothing will answer.
    t.flight = nullptr;
    delete static_cast<HttpFlight*>(attr.userData);
    request->Finish("the transfer could not be started");
    request->ReleaseTransfer();
  }
  return request;
}

void HttpClient::Poll() {
  if (_running.empty()) return;
  DropAbandoned();
  std::erase_if(_running, [](const auto& request) { return request->IsDone(); });
}

}  // namespace eng
