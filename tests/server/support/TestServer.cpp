/*
 * Builds a complete backup server inside the test process and the clients that talk to it over
 * real sockets. NewStorePlace() prepares the storage; TestServer opens it, puts the hasher, the
 * two services and the HTTP front on top, and serves on a thread of its own. GameClient and
 * RawRequest() turn what comes back into an Answer, whose status stays 0 when there was no usable
 * reply. Log lines arrive through a callback and are kept under _logMutex, so a test can read them
 * while the server runs.
 */
#include "support/TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>
#include <random>
#include <stdexcept>

#include "server/WireFormat.h"
#include "support/PgCluster.h"

namespace qmtest {

std::string BackendName(Backend backend) {
  return backend == Backend::Sqlite ? "Sqlite" : "Postgres";
}

TempFolder::TempFolder() {
  char pattern[] = "/tmp/qm-server-test-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
  _path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code error;
  std::filesystem::remove_all(_path, error);
}

// The same place gives the same file or URL at each call, so a second server opened on it finds
// the first one's data.
qmsrv::StoreSettings StorePlace::Settings(int connections) const {
  qmsrv::StoreSettings settings;
  settings.connections = connections;
  if (backend == Backend::Postgres) {
    settings.databaseUrl = databaseUrl;
  } else {
    settings.sqliteFile = (folder->Path() / "backups.sqlite3").string();
  }
  return settings;
}

std::optional<StorePlace> NewStorePlace(Backend backend, std::string* whyNot) {
  StorePlace place;
  place.backend = backend;
  place.folder = std::make_shared<TempFolder>();
  if (backend == Backend::Postgres) {
    auto& cluster = PgCluster::Shared();
    // Only a missing installation lets the caller skip its test. A cluster that is installed but
    // did not start throws, so that it cannot pass for a skipped case. whyNot may be null.
    if (!cluster.Installed()) {
      if (whyNot) *whyNot = cluster.Why();
      return std::nullopt;
    }
    if (!cluster.Available()) throw std::runtime_error(cluster.Why());
    place.databaseUrl = cluster.NewDatabase();
  }
  return place;
}

qmsrv::ServiceSettings TestServer::DefaultService() {
  qmsrv::ServiceSettings settings;
  // The same key as GameClient's default, so the hashes of a plain client match.
  settings.sharedKey = "qmdk";
  return settings;
}

TestServer::TestServer(StorePlace place, qmsrv::HttpSettings http, qmsrv::ServiceSettings service,
                       int hashWorkers, qmsrv::HashCost cost, qmsrv::GameServiceSettings game)
    : _place(std::move(place)) {
  // One callback for both services and the front. It may run on the server's threads while the
  // test calls Log(), hence the lock.
  auto log = [this](std::string_view line) {
    std::lock_guard lock(_logMutex);
    _log.emplace_back(line);
  };
  // One connection more than the front has threads: with 4 threads the store is asked for 5.
  _store = qmsrv::OpenStore(_place.Settings(http.threads + 1));
  _hasher = std::make_unique<qmsrv::PasswordHasher>(hashWorkers, cost, std::chrono::seconds(10));
  _service = std::make_unique<qmsrv::BackupService>(*_store, *_hasher, _clock, service, log);
  // Both services follow the same lockout rules; a lockout given in the game argument is
  // overwritten.
  game.lockout = service.lockout;
  _game = std::make_unique<qmsrv::GameService>(*_store, *_hasher, _clock, game, log);
  // Host and port are set here whatever the caller passed, so servers of several tests can run
  // side by side.
  http.host = "127.0.0.1";
  http.port = 0;
  _front = std::make_unique<qmsrv::HttpFront>(*_service, _game.get(), http, log);
  // Bound before the thread starts, so Port() is right as soon as the constructor returns.
  _port = _front->Bind();
  _thread = std::thread([this] { _front->Run(); });
}

// Serving must end before the members go: they are destroyed in reverse order, so the log and its
// mutex go before the front that writes to them, and a thread still joinable would end the
// program.
TestServer::~TestServer() { Stop(); }

void TestServer::Stop() {
  _front->Stop();
  // The test may have called Stop() already when the destructor does; the thread is joined only
  // once.
  if (_thread.joinable()) _thread.join();
}

std::vector<std::string> TestServer::Log() const {
  std::lock_guard lock(_logMutex);
  return _log;
}

namespace {

Answer From(const httplib::Result& result) {
  Answer answer;
  // Without a response the default Answer goes back, with status 0, so tests check a number
  // instead of catching an error.
  if (!result) return answer;
  answer.status = result->status;
  answer.body = result->body;
  answer.contentType = result->get_header_value("Content-Type");
  answer.headers = result->headers;
  return answer;
}

}  // namespace

GameClient::GameClient(int port, std::string sharedKey, std::string host)
    : _sharedKey(std::move(sharedKey)), _client(host, port) {
  // Requests of one client share a connection, which stays open between them until Disconnect() or
  // the server closes it.
  _client.set_keep_alive(true);
  // Small requests go out at once instead of waiting to be joined with later data.
  _client.set_tcp_nodelay(true);
  _client.set_connection_timeout(5, 0);
  _client.set_read_timeout(30, 0);
  _client.set_write_timeout(10, 0);
}

// Calculated with the server's own RequestHash; a client built with another key sends hashes that
// do not match.
std::string GameClient::Hash(const std::string& id) const {
  return qmsrv::RequestHash(id, _sharedKey);
}

// The id appears in several places: for "abc" the query has saveid=abc and filename=abc.txt, the
// form's file is named abc.txt, and the hash is made from "abc".
Answer GameClient::Upload(const std::string& id, const std::string& password,
                          const std::string& document) {
  httplib::MultipartFormDataItems items = {{"file", document, id + ".txt", "text/txt"}};
  return From(_client.Post(fmt::format("/usergamedata/dataupload.php?saveid={}&savepw={}"
                                       "&filename={}.txt&hash={}",
                                       id, password, id, Hash(id)),
                           items));
}

Answer GameClient::CheckId(const std::string& id, const std::string& password) {
  return Get(fmt::format("/usergamedata/dataidcheck.php?saveid={}&savepw={}&hash={}", id,
                         password, Hash(id)));
}

Answer GameClient::Fetch(const std::string& id) {
  return Get(fmt::format("/usergamedata/data/{}.txt", id));
}

Answer GameClient::ReportRestore(const std::string& id) {
  return Get(fmt::format("/usergamedata/downloadcheck.php?saveid={}&hash={}", id, Hash(id)));
}

Answer GameClient::Restore(const std::string& id, const std::string& password) {
  Answer check = CheckId(id, password);
  // Any other answer is returned as it is, so the test sees the refusal itself and no document is
  // requested. The password goes only into the check; Fetch() sends just the id.
  if (check.body != qmsrv::answer::kDownloadOk) return check;
  return Fetch(id);
}

Answer GameClient::Get(const std::string& pathAndQuery, const httplib::Headers& headers) {
  return From(_client.Get(pathAndQuery.c_str(), headers));
}

Answer GameClient::PostFile(const std::string& pathAndQuery, const std::string& field,
                            const std::string& content, const httplib::Headers& headers) {
  httplib::MultipartFormDataItems items = {{field, content, "upload.txt", "text/txt"}};
  return From(_client.Post(pathAndQuery.c_str(), headers, items));
}

Answer GameClient::Options(const std::string& path, const httplib::Headers& headers) {
  return From(_client.Options(path.c_str(), headers));
}

// GET sends no body, so body is ignored there. A method other than GET, DELETE and PUT goes out as
// POST.
Answer GameClient::Service(const std::string& method, const std::string& path,
                           const std::string& body, const std::string& token) {
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("X-Quillmoor-Session", token);
  if (method == "GET") return From(_client.Get(path.c_str(), headers));
  if (method == "DELETE") return From(_client.Delete(path.c_str(), headers, body, "application/json"));
  if (method == "PUT") return From(_client.Put(path.c_str(), headers, body, "application/json"));
  return From(_client.Post(path.c_str(), headers, body, "application/json"));
}

Answer RawRequest(int port, const std::string& request, const std::string& fromAddress) {
  Answer answer;
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket < 0) return answer;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, fromAddress.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  // Limits each wait for data to 10 seconds, so a silent server cannot hang the test.
  timeval timeout{10, 0};
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  // The bind comes before connect, which would otherwise choose the source address itself.
  if (::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(socket, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    ::close(socket);
    return answer;
  }
  ::send(socket, request.data(), request.size(), MSG_NOSIGNAL);
  std::string received;
  char buffer[4096];
  // Reads until the server closes or the time-out strikes, not up to a Content-Length. A request
  // that keeps the connection alive therefore costs the whole wait, though what arrived is still
  // parsed.
  for (;;) {
    const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    received.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(socket);
  const auto headerEnd = received.find("\r\n\r\n");
  if (received.rfind("HTTP/1.", 0) != 0 || headerEnd == std::string::npos) return answer;
  // In "HTTP/1.1 404 Not Found" the first space is at 8, so atoi starts at 9 and stops after 404.
  answer.status = std::atoi(received.c_str() + received.find(' ') + 1);
  // Everything after the blank line, as received: a chunked body would keep its chunk sizes.
  answer.body = received.substr(headerEnd + 4);
  std::string_view head(received.data(), headerEnd);
  // Starts at the end of the status line, which is no header. The head was cut before its blank
  // line, so the last header has no line break: lineEnd is npos, the line takes the rest, and the
  // loop ends.
  std::size_t lineStart = head.find("\r\n");
  while (lineStart != std::string_view::npos) {
    lineStart += 2;
    const auto lineEnd = head.find("\r\n", lineStart);
    const auto line = head.substr(lineStart, lineEnd == std::string_view::npos
                                                 ? std::string_view::npos
                                                 : lineEnd - lineStart);
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      answer.headers.emplace(std::string(line.substr(0, colon)), std::string(value));
      if (line.substr(0, colon) == "Content-Type") answer.contentType = std::string(value);
    }
    lineStart = lineEnd;
  }
  return answer;
}

}  // namespace qmtest
