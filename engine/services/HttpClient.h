#pragma once
// Web requests: a GET of a URL, or a POST of a form with one file part. A request is started
// and then advanced once per frame by the engine (no worker threads: one non-blocking step of
// every transfer at the top of the frame); callers poll its done flag each frame.
//
//   auto request = eng::Http::Get(url);
//   while (!request->IsDone()) co_await eng::NextFrame();
//   if (request->Succeeded()) Use(request->Text());
//
// Redirects are followed (up to 10), only http and https are spoken (also by a redirect), a
// request that began on https never moves to http by a redirect (http to https is followed),
// and HTTPS certificates and host names are always verified against the system's authorities.
// In a web page the browser's fetch carries the requests: the browser follows redirects and
// verifies certificates (and refuses plain http from an https page), and a URL may be relative
// to the page.
// Every request ends done, whatever happens: a network failure or a final HTTP status outside
// 2xx is a finished request whose Error() says what went wrong. A request that nobody holds
// any more is cancelled at the next step; Dispose() cancels one at once.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The file part of a multipart form.
struct HttpFilePart {
  std::string fieldName;    // the form field ("file")
  std::string fileName;     // the file name the server is told ("save.xml")
  std::string contentType;  // "text/xml"; empty: application/octet-stream
  std::string bytes;        // the content, sent as it is
};

// A request of any method with headers and a body, for services that speak JSON. It does
// not follow redirects: its headers (a session token) never go to another address.
struct HttpCall {
  std::string method = "GET";  // GET, POST, PUT, DELETE
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;                  // sent as it is when not empty
  std::string contentType;           // of the body; "application/json" when empty
  long timeoutSeconds = 30;          // the whole transfer
};

class HttpClient;

class HttpRequest {
 public:
  explicit HttpRequest(std::string url);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& Url() const { return _url; }
  // The transfer has ended: answered, failed, cancelled or disposed.
  bool IsDone() const { return _done; }
  // What went wrong, once done: a network failure, "HTTP status 404", "disposed"; empty when
  // the request succeeded (and while it is pending).
  const std::string& Error() const { return _error; }
  // The body of the final answer (after redirects), also for an error status.
  const std::string& Text() const { return _text; }
  // The final HTTP status after redirects; 0 until an answer has come (or when none came).
  long Status() const { return _status; }
  // Done, answered with a 2xx status, and no network failure.
  bool Succeeded() const { return _done && _error.empty(); }
  // Stops the transfer if it is still running and frees its connection. A pending request
  // becomes done with the error "disposed"; what a done one holds stays readable.
  void Dispose();

 private:
  friend class HttpClient;
  struct Transfer;  // the transfer's handles, while it runs

  void Finish(std::string error);
  void ReleaseTransfer();
  // Appends a piece of the answer body; refuses (ending the transfer) past kMaxAnswerBytes.
  static size_t Receive(char* data, size_t size, size_t count, void* self);

  std::string _url;
  bool _done = false;
  std::string _error;
  std::string _text;
  long _status = 0;
  std::unique_ptr<Transfer> _transfer;
};

class HttpClient {
 public:
  // A transfer still running after this long is ended as failed (callers normally give up
  // much sooner; this only keeps a forgotten transfer from running for ever).
  static constexpr long kTransferTimeLimitSeconds = 120;
  // An answer body larger than this ends the transfer as failed: every file the game fetches
  // is a small text document (the word list is some 40 KiB), and a larger answer would only
  // fill memory and the store.
  static constexpr size_t kMaxAnswerBytes = 1u << 20;

  HttpClient();
  // Ends every pending request (done, with the error "the HTTP client shut down").
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a GET. Never null; a request that cannot start is returned done with its error.
  std::shared_ptr<HttpRequest> Get(const std::string& url);
  // Starts a POST of a multipart form holding the one file part.
  std::shared_ptr<HttpRequest> PostFile(const std::string& url, const HttpFilePart& part);
  // Starts a request of any method (HttpCall).
  std::shared_ptr<HttpRequest> Send(const HttpCall& call);

  // One step of every transfer, without waiting: cancels those nobody holds, moves data,
  // and marks the ended ones done. The engine calls it once per frame.
  void Poll();
  // Requests started and not yet done.
  int PendingCount() const;

  // The schemes a redirect of a request for url may lead to: "https" alone when the url is
  // https (no downgrade to plain text), "http,https" otherwise.
  static const char* RedirectSchemes(std::string_view url);

 private:
  std::shared_ptr<HttpRequest> Start(std::shared_ptr<HttpRequest> request, bool redirects = true,
                                     long timeoutSeconds = kTransferTimeLimitSeconds);
  void CollectFinished();
  void DropAbandoned();

  void* _multi = nullptr;  // the transport's own handle (curl's multi handle on the desktop)
  std::vector<std::shared_ptr<HttpRequest>> _running;
};

// The current engine's HTTP client, for game code.
class Http {
 public:
  static std::shared_ptr<HttpRequest> Get(const std::string& url);
  static std::shared_ptr<HttpRequest> PostFile(const std::string& url, const HttpFilePart& part);
  static std::shared_ptr<HttpRequest> Send(const HttpCall& call);
  static int PendingCount();
};

}  // namespace eng
