#include "server/HttpFront.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fmt/format.h>
#include <stdexcept>

#include "server/GameServiceWire.h"
#include "server/Reception.h"
#include "server/WireFormat.h"

namespace qmsrv {

namespace {

// Runs each accepted connection's job at once on the accepting thread: the job only hands
// the socket to the reception.
class HandOverQueue final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> job) override { job(); }
  void shutdown() override {}
};

// The listening server, able to stop even before it starts serving. Accepted sockets go to
// the reception, which gives their whole requests back to ServeOne on its request threads.
class ListeningServer final : public httplib::Server {
 public:
  void Receive(const ReceptionSettings& settings) {
    reception = std::make_unique<Reception>(settings, [this](httplib::Stream& stream, bool last) {
      bool closed = false;
      return ServeOne(stream, last, closed) && !closed;
    });
  }
  // The library listens with a backlog of five: a burst of more new connections than that
  // waits a second for the kernel's retry. The reception takes them as fast as they come.
  void WidenBacklog() {
    const auto socket = svr_sock_.load();
    if (socket != INVALID_SOCKET) ::listen(socket, SOMAXCONN);
  }
  void StopAccepting() {
    const auto socket = svr_sock_.exchange(INVALID_SOCKET);
    if (socket != INVALID_SOCKET) {
      ::shutdown(socket, SHUT_RDWR);
      ::close(socket);
    }
  }
  // One request read from stream and answered to it; false when the connection must end.
  bool ServeOne(httplib::Stream& stream, bool last, bool& closed) {
    return process_request(stream, last, closed, [](httplib::Request&) {});
  }

  std::unique_ptr<Reception> reception;

 private:
  bool process_and_close_socket(socket_t socket) override {
    reception->Take(socket);
    return true;
  }
};

// When the request being handled on this thread began (set before routing).
thread_local std::chrono::steady_clock::time_point tRequestStart{};

std::string EscapeRegex(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// Log text safe for a terminal and a log collector: no control characters, bounded length.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 200)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '"' || c == '\\') {
      out += fmt::format("\\x{:02x}", byte);
    } else {
      out += c;
    }
  }
  if (text.size() > 200) out += "...";
  return out;
}

std::string UtcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return fmt::format("{}.{:03}Z", text, millis);
}

std::vector<UploadedPart> Parts(const httplib::Request& request) {
  std::vector<UploadedPart> parts;
  for (const auto& [name, part] : request.files) parts.push_back({part.name, part.content});
  return parts;
}

}  // namespace

HttpFront::HttpFront(BackupService& service, HttpSettings settings, LogSink log)
    : HttpFront(service, nullptr, std::move(settings), std::move(log)) {}

HttpFront::HttpFront(BackupService& service, GameService* game, HttpSettings settings, LogSink log)
    : _service(service), _game(game), _settings(std::move(settings)), _log(std::move(log)),
      _server(std::make_unique<ListeningServer>()) {
  _settings.basePath = NormalBasePath(_settings.basePath);
  auto& server = static_cast<ListeningServer&>(*_server);
  server.new_task_queue = [] { return new HandOverQueue(); };
  ReceptionSettings reception;
  reception.maxConnections = static_cast<std::size_t>(std::max(1, _settings.maxConnections));
  reception.maxBodyBytes = _settings.maxBodyBytes;
  reception.requestTime = std::chrono::seconds(_settings.readTimeoutSeconds);
  reception.idleTime = std::chrono::seconds(_settings.keepAliveSeconds);
  reception.writeTime = std::chrono::seconds(_settings.writeTimeoutSeconds);
  reception.threads = std::max(1, _settings.threads);
  reception.queued = static_cast<std::size_t>(std::max(1, _settings.queuedConnections));
  server.Receive(reception);
  server.set_payload_max_length(_settings.maxBodyBytes);
  server.set_read_timeout(_settings.readTimeoutSeconds, 0);
  server.set_write_timeout(_settings.writeTimeoutSeconds, 0);
  server.set_keep_alive_timeout(_settings.keepAliveSeconds);
  server.set_keep_alive_max_count(100);
  // Answers are small and written in pieces: without this, delayed acknowledgements hold
  // each answer on a kept-alive connection back by tens of milliseconds.
  server.set_tcp_nodelay(true);
  Route();
}

HttpFront::~HttpFront() = default;

std::string HttpFront::NormalBasePath(std::string_view basePath) {
  std::string path(basePath);
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  if (path.back() != '/') path += '/';
  return path;
}

std::string HttpFront::ClientAddress(const std::string& peer, const std::string& forwardedFor,
                                     const std::vector<std::string>& trustedProxies) {
  auto trusted = [&](std::string_view address) {
    return std::find(trustedProxies.begin(), trustedProxies.end(), address) !=
           trustedProxies.end();
  };
  if (!trusted(peer) || forwardedFor.empty()) return peer;
  // X-Forwarded-For lists the addresses each proxy saw, the nearest last: walk back over
  // our own proxies to the first address none of them is.
  std::string_view rest = forwardedFor;
  std::string client = peer;
  while (!rest.empty()) {
    const auto comma = rest.rfind(',');
    std::string_view entry = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    if (entry.empty()) break;
    client = std::string(entry);
    if (!trusted(entry)) break;
  }
  return client;
}

std::string HttpFront::Address(const httplib::Request& request) const {
  return ClientAddress(request.remote_addr, request.get_header_value("X-Forwarded-For"),
                       _settings.trustedProxies);
}

bool HttpFront::OriginAllowed(const std::string& origin) const {
  if (origin.empty()) return false;
  for (const auto& allowed : _settings.corsOrigins) {
    if (allowed == "*" || allowed == origin) return true;
  }
  return false;
}

void HttpFront::Decorate(const httplib::Request& request, httplib::Response& response) const {
  // Answers and documents belong to one player at one moment: no cache may keep them.
  if (!response.has_header("Cache-Control")) response.set_header("Cache-Control", "no-store");
  const std::string origin = request.get_header_value("Origin");
  if (OriginAllowed(origin) && !response.has_header("Access-Control-Allow-Origin")) {
    response.set_header("Access-Control-Allow-Origin", origin);
    response.set_header("Vary", "Origin");
  }
}

void HttpFront::Send(const Reply& reply, httplib::Response& response) const {
  response.status = reply.status;
  response.set_content(reply.body, reply.contentType.c_str());
}

void HttpFront::Route() {
  auto& server = *_server;
  const std::string base = EscapeRegex(_settings.basePath);

  server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    tRequestStart = std::chrono::steady_clock::now();
    return httplib::Server::HandlerResponse::Unhandled;
  });

  server.Post(base + EscapeRegex(route::kUpload), [this](const httplib::Request& request,
                                                         httplib::Response& response) {
    if (!request.is_multipart_form_data()) {
      Send(Reply::Text("Bad request: the upload must be a multipart form", 400), response);
    } else {
      Send(_service.Upload(request.params, Parts(request), Address(request)), response);
    }
    Decorate(request, response);
  });
  server.Get(base + EscapeRegex(route::kIdCheck),
             [this](const httplib::Request& request, httplib::Response& response) {
               Send(_service.CheckId(request.params, Address(request)), response);
               Decorate(request, response);
             });
  server.Get(base + EscapeRegex(route::kRestoreReport),
             [this](const httplib::Request& request, httplib::Response& response) {
               Send(_service.ReportRestore(request.params, Address(request)), response);
               Decorate(request, response);
             });
  server.Get(base + EscapeRegex(route::kDocumentFolder) + "([^/]*)",
             [this](const httplib::Request& request, httplib::Response& response) {
               // A HEAD must not use up the one fetch a check opens.
               if (request.method == "HEAD") {
                 Send(Reply::ErrorPage(404), response);
               } else {
                 Send(_service.FetchDocument(request.matches[1].str(), Address(request)),
                      response);
               }
               Decorate(request, response);
             });
  if (_game) RouteGameService();
  server.Options(".*", [this](const httplib::Request& request, httplib::Response& response) {
    const std::string origin = request.get_header_value("Origin");
    if (!origin.empty() && !OriginAllowed(origin)) {
      Send(Reply::Text("Forbidden: origin not allowed", 403), response);
      return;
    }
    response.status = 204;
    response.set_header("Allow", "GET, POST, PUT, DELETE, OPTIONS");
    if (!origin.empty()) {
      response.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS");
      response.set_header("Access-Control-Allow-Headers",
                          fmt::format("Content-Type, {}", service::kSessionHeader));
      response.set_header("Access-Control-Max-Age", "600");
    }
    Decorate(request, response);
  });

  // Errors the routes did not answer themselves: unknown paths (an HTML page, as a file
  // server gives, which the game reads as "no document") and refused requests.
  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [this](const httplib::Request& request, httplib::Response& response) {
    if (response.body.empty()) {
      if (response.status == 413) {
        Send(Reply::Text("Request body too large", 413), response);
        // The rest of the body is dropped and the connection closed after this answer: say so,
        // or a client keeping the connection alive sends its next request into the closing one.
        response.set_header("Connection", "close");
      } else if (response.status == 404) {
        Send(Reply::ErrorPage(404), response);
      } else {
        Send(Reply::Text(fmt::format("Error {}", response.status), response.status), response);
      }
    }
    Decorate(request, response);
    return httplib::Server::HandlerResponse::Handled;
  }));

  server.set_exception_handler(
      [this](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
        _log("a request handler failed unexpectedly");
        Send(Reply::Text("Server error", 500), response);
        Decorate(request, response);
      });

  server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    using namespace std::chrono;
    double milliseconds = 0;
    if (tRequestStart != steady_clock::time_point{}) {
      milliseconds = duration<double, std::milli>(steady_clock::now() - tRequestStart).count();
      tRequestStart = {};
    }
    // The path only: the query holds the password and the hash.
    _log(fmt::format("{} {} {} {} {:.1f} ms", UtcNow(), Printable(request.method),
                     Printable(request.path), response.status, milliseconds));
  });
}

void HttpFront::RouteGameService() {
  auto& server = *_server;
  const std::string base = EscapeRegex(_settings.basePath);
  const std::string part = "([^/]+)";
  // Hands the request to the game service with its path parts (account first, then name,
  // or the one part as `one`).
  enum class One { Account, Name };
  auto handler = [this](One one, Reply (GameService::*call)(const ServiceRequest&)) {
    return [this, one, call](const httplib::Request& request, httplib::Response& response) {
      ServiceRequest in;
      in.body = request.body;
      in.token = request.get_header_value(std::string(service::kSessionHeader));
      in.address = Address(request);
      if (request.matches.size() == 2) {
        (one == One::Account ? in.account : in.name) = request.matches[1].str();
      } else if (request.matches.size() == 3) {
        in.account = request.matches[1].str();
        in.name = request.matches[2].str();
      }
      if (request.has_param("top")) in.query = request.get_param_value("top");
      Send((_game->*call)(in), response);
      Decorate(request, response);
    };
  };
  const std::string accounts = base + EscapeRegex(service::kAccounts);
  const std::string sessions = base + EscapeRegex(service::kSessions);
  const std::string boards = base + EscapeRegex(service::kBoards) + part;
  const std::string saves = base + EscapeRegex(service::kSaves) + part;
  const std::string achievements = base + EscapeRegex(service::kAchievements) + part;
  server.Post(accounts, handler(One::Account, &GameService::CreateAccount));
  server.Post(sessions, handler(One::Account, &GameService::SignIn));
  server.Delete(sessions, handler(One::Account, &GameService::SignOut));
  server.Post(boards + EscapeRegex(service::kScoresSuffix),
              handler(One::Name, &GameService::ReportScore));
  server.Get(boards, handler(One::Name, &GameService::ReadBoard));
  server.Get(saves, handler(One::Account, &GameService::ListSaves));
  server.Get(saves + "/" + part, handler(One::Account, &GameService::ReadSave));
  server.Put(saves + "/" + part, handler(One::Account, &GameService::CommitSave));
  server.Delete(saves + "/" + part, handler(One::Account, &GameService::DeleteSave));
  server.Get(achievements, handler(One::Account, &GameService::ListAchievements));
  server.Put(achievements + "/" + part, handler(One::Account, &GameService::ReportAchievement));
}

int HttpFront::Bind() {
  int port = _settings.port;
  if (port == 0) {
    port = _server->bind_to_any_port(_settings.host);
    if (port <= 0) throw std::runtime_error(fmt::format("cannot listen on {}", _settings.host));
  } else if (!_server->bind_to_port(_settings.host, port)) {
    throw std::runtime_error(fmt::format("cannot listen on {}:{}", _settings.host, port));
  }
  static_cast<ListeningServer&>(*_server).WidenBacklog();
  return port;
}

void HttpFront::Run() {
  _server->listen_after_bind();
  // Every request that came whole is answered before Run returns.
  static_cast<ListeningServer&>(*_server).reception->Stop();
}

void HttpFront::Stop() {
  static_cast<ListeningServer&>(*_server).StopAccepting();
}

int HttpFront::ServeStream(httplib::Stream& stream, int maxRequests) {
  auto& server = static_cast<ListeningServer&>(*_server);
  int answered = 0;
  bool closed = false;
  while (answered < maxRequests && !closed && stream.is_readable()) {
    if (!server.ServeOne(stream, false, closed)) break;
    ++answered;
  }
  return answered;
}

}  // namespace qmsrv
