#pragma once
// The HTTP side: routes below the base path to the backup service and the game service
// (when one is given), answers CORS preflights
// for the configured origins, refuses bodies over the limit, and writes one log line per
// request (method, path without the query, status, duration; never a query value).
// Connections are held by the reception (server/Reception.h) until each has sent a whole
// request, so slow clients never hold a request thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/BackupService.h"
#include "server/GameService.h"

namespace httplib {
class Server;
class Stream;
struct Request;
struct Response;
}  // namespace httplib

namespace qmsrv {

struct HttpSettings {
  std::string host = "127.0.0.1";
  int port = 8090;                       // 0: any free port (see Bind)
  std::string basePath = "/";            // the path part of the game's backup base URL
  int threads = 16;                      // request threads
  int queuedConnections = 64;            // whole requests waiting for a thread
  int maxConnections = 512;              // connections held at once; more are closed at once
  std::size_t maxBodyBytes = 64 * 1024;  // larger request bodies are refused (413)
  int readTimeoutSeconds = 10;           // a whole request, from its first byte
  int writeTimeoutSeconds = 10;
  int keepAliveSeconds = 2;
  std::vector<std::string> corsOrigins;     // origins allowed to call from a browser; "*": any
  std::vector<std::string> trustedProxies;  // peers whose X-Forwarded-For names the client
};

class HttpFront {
 public:
  using LogSink = std::function<void(std::string_view line)>;

  HttpFront(BackupService& service, HttpSettings settings, LogSink log);
  // With the game service's routes too (game may be null: the backup alone).
  HttpFront(BackupService& service, GameService* game, HttpSettings settings, LogSink log);
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Binds the listening socket and returns the port (the chosen one when port is 0).
  // Throws std::runtime_error when the address cannot be bound.
  int Bind();
  // Serves until Stop; returns once every accepted connection has been answered.
  void Run();
  // Stops accepting; safe to call from any thread, also before Run.
  void Stop();
  // Answers the requests that stream holds, one after another as on one kept-alive
  // connection, without a socket (the fuzz target of the request parsing); at most
  // maxRequests. Returns how many were answered.
  int ServeStream(httplib::Stream& stream, int maxRequests);

  // The client address of a request: the peer, or, for a trusted proxy, the last address in
  // X-Forwarded-For that is not itself a trusted proxy.
  static std::string ClientAddress(const std::string& peer, const std::string& forwardedFor,
                                   const std::vector<std::string>& trustedProxies);
  // The base path in its normal form: starting and ending with "/".
  static std::string NormalBasePath(std::string_view basePath);

 private:
  void Route();
  void RouteGameService();
  void Decorate(const httplib::Request& request, httplib::Response& response) const;
  bool OriginAllowed(const std::string& origin) const;
  void Send(const Reply& reply, httplib::Response& response) const;
  std::string Address(const httplib::Request& request) const;

  BackupService& _service;
  GameService* _game = nullptr;
  HttpSettings _settings;
  LogSink _log;
  std::unique_ptr<httplib::Server> _server;
};

}  // namespace qmsrv
