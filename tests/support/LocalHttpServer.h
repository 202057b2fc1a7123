#pragma once
// A small HTTP/1.1 server for tests, on a free port of 127.0.0.1, answering on threads of its
// own. Each path is given a reply: a body with a status (a file, an error page), a redirect,
// a slow answer, a huge body made as it is sent, a head trickled byte by byte, or no answer
// at all until the server stops. Every request it receives is
// recorded (method, path, headers, body) for the test to inspect. Unknown paths get 404.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qm::test {

class LocalHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    double delaySeconds = 0;  // wait this long before answering
    bool hang = false;        // never answer (until the server stops)
    size_t generatedBytes = 0;     // a body of this many bytes, made while it is sent
    bool announceLength = true;    // whether the head says the generated body's length
    double trickleSeconds = 0;     // the head sent one byte at a time, this long apart

    static Reply File(std::string body) { return Status(200, std::move(body)); }
    static Reply Status(int status, std::string body = {}) {
      Reply r;
      r.status = status;
      r.body = std::move(body);
      return r;
    }
    static Reply Redirect(int status, std::string location) {
      Reply r = Status(status);
      r.headers.emplace_back("Location", std::move(location));
      return r;
    }
    static Reply Slow(double seconds, std::string body) {
      Reply r = File(std::move(body));
      r.delaySeconds = seconds;
      return r;
    }
    static Reply Hang() {
      Reply r;
      r.hang = true;
      return r;
    }
    // A body of `bytes` bytes, with or without a Content-Length (without: it ends with the
    // connection); sending stops when the client closes.
    static Reply Huge(size_t bytes, bool announceLength = true) {
      Reply r;
      r.generatedBytes = bytes;
      r.announceLength = announceLength;
      return r;
    }
    // body, its head sent one byte every `secondsPerByte`.
    static Reply Trickle(double secondsPerByte, std::string body) {
      Reply r = File(std::move(body));
      r.trickleSeconds = secondsPerByte;
      return r;
    }
  };

  struct Received {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
  };

  LocalHttpServer() {
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // any free port
    ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(_listener, 16);
    socklen_t length = sizeof address;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _acceptor = std::thread([this] { AcceptLoop(); });
  }

  ~LocalHttpServer() { Stop(); }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int Port() const { return _port; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
  }

  void Serve(const std::string& path, Reply reply) {
    std::lock_guard lock(_mutex);
    _replies[path] = std::move(reply);
  }

  std::vector<Received> Requests() const {
    std::lock_guard lock(_mutex);
    return _received;
  }
  int CountFor(const std::string& path) const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(std::ranges::count(_received, path, &Received::path));
  }
  // The body bytes the client took of the answers to path (counted for generated bodies).
  size_t BodyBytesSent(const std::string& path) const {
    std::lock_guard lock(_mutex);
    const auto it = _bodyBytesSent.find(path);
    return it == _bodyBytesSent.end() ? 0 : it->second;
  }

  // Ends every answer that is waiting or hanging and closes the server.
  void Stop() {
    {
      std::lock_guard lock(_mutex);
      if (_stopping) return;
      _stopping = true;
      for (int fd : _connections) ::shutdown(fd, SHUT_RDWR);
    }
    _wake.notify_all();
    ::shutdown(_listener, SHUT_RDWR);
    ::close(_listener);
    if (_acceptor.joinable()) _acceptor.join();
    for (std::thread& t : _handlers) t.join();
  }

 private:
  void AcceptLoop() {
    for (;;) {
      const int fd = ::accept(_listener, nullptr, nullptr);
      if (fd < 0) return;
      std::lock_guard lock(_mutex);
      if (_stopping) {
        ::close(fd);
        return;
      }
      _connections.push_back(fd);
      _handlers.emplace_back([this, fd] { Handle(fd); });
    }
  }

  // One request per connection; the answer says "Connection: close".
  void Handle(int fd) {
    Received request;
    if (ReadRequest(fd, request)) Answer(fd, request);
    std::lock_guard lock(_mutex);
    std::erase(_connections, fd);
    ::close(fd);
  }

  static bool ReadRequest(int fd, Received& request) {
    std::string data;
    size_t headEnd;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
      if (!ReadSome(fd, data)) return false;
    }
    ParseHead(data.substr(0, headEnd), request);
    const auto length = request.headers.find("content-length");
    const size_t bodyLength = length == request.headers.end() ? 0 : std::stoul(length->second);
    const auto expect = request.headers.find("expect");
    if (expect != request.headers.end() && expect->second == "100-continue") {
      Send(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    }
    request.body = data.substr(headEnd + 4);
    while (request.body.size() < bodyLength) {
      if (!ReadSome(fd, request.body)) return false;
    }
    return true;
  }

  static void ParseHead(const std::string& head, Received& request) {
    size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const size_t space = first.find(' ');
    request.method = first.substr(0, space);
    request.path = first.substr(space + 1, first.find(' ', space + 1) - space - 1);
    while (lineEnd != std::string::npos) {
      const size_t start = lineEnd + 2;
      lineEnd = head.find("\r\n", start);
      const std::string line = head.substr(start, lineEnd - start);
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
      const size_t valueStart = line.find_first_not_of(' ', colon + 1);
      request.headers[name] = valueStart == std::string::npos ? "" : line.substr(valueStart);
    }
  }

  void Answer(int fd, const Received& request) {
    Reply reply = Reply::Status(404, "not found");
    {
      std::unique_lock lock(_mutex);
      _received.push_back(request);
      if (auto it = _replies.find(request.path); it != _replies.end()) reply = it->second;
      if (reply.hang) {
        _wake.wait(lock, [this] { return _stopping; });
        return;
      }
      if (reply.delaySeconds > 0) {
        const auto delay = std::chrono::duration<double>(reply.delaySeconds);
        if (_wake.wait_for(lock, delay, [this] { return _stopping; })) return;
      }
    }
    const size_t length = reply.generatedBytes > 0 ? reply.generatedBytes : reply.body.size();
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonOf(reply.status) +
                       "\r\n" +
                       (reply.announceLength ? "Content-Length: " + std::to_string(length) + "\r\n"
                                             : std::string()) +
                       "Content-Type: text/plain; charset=utf-8\r\nConnection: close\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    head += "\r\n";
    if (reply.trickleSeconds > 0) {
      for (char c : head) {
        if (!Send(fd, std::string(1, c))) return;
        std::unique_lock lock(_mutex);
        const auto pause = std::chrono::duration<double>(reply.trickleSeconds);
        if (_wake.wait_for(lock, pause, [this] { return _stopping; })) return;
      }
      Send(fd, reply.body);
      return;
    }
    if (reply.generatedBytes == 0) {
      Send(fd, head + reply.body);
      return;
    }
    if (!Send(fd, head)) return;
    const std::string piece(64 * 1024, 'x');
    for (size_t sent = 0; sent < reply.generatedBytes;) {
      const size_t n = std::min(piece.size(), reply.generatedBytes - sent);
      if (!Send(fd, piece.substr(0, n))) return;
      sent += n;
      std::lock_guard lock(_mutex);
      _bodyBytesSent[request.path] += n;
      if (_stopping) return;
    }
  }

  static const char* ReasonOf(int status) {
    switch (status) {
      case 200:
        return "OK";
      case 301:
        return "Moved Permanently";
      case 302:
        return "Found";
      case 404:
        return "Not Found";
      case 500:
        return "Internal Server Error";
      case 503:
        return "Service Unavailable";
      default:
        return "Status";
    }
  }

  static bool ReadSome(int fd, std::string& into) {
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    into.append(buffer, static_cast<size_t>(n));
    return true;
  }

  static bool Send(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
      const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  int _listener = -1;
  int _port = 0;
  std::thread _acceptor;
  mutable std::mutex _mutex;
  std::condition_variable _wake;
  bool _stopping = false;
  std::map<std::string, Reply> _replies;
  std::vector<Received> _received;
  std::map<std::string, size_t> _bodyBytesSent;
  std::vector<int> _connections;
  std::vector<std::thread> _handlers;
};

}  // namespace qm::test
