#pragma once
// The backup server in the test's own process, on a free port of 127.0.0.1, with a clock
// the test moves and the cheapest password hashes (the hash cost is not what these tests
// look at). Storage is SQLite in a temporary folder or a fresh database of the test's own
// PostgreSQL cluster. The client calls send exactly what the game sends.
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/BackupService.h"
#include "server/GameService.h"
#include "server/Clock.h"
#include "server/HttpFront.h"
#include "server/PasswordHasher.h"
#include "server/Store.h"

namespace qmtest {

enum class Backend { Sqlite, Postgres };
std::string BackendName(Backend backend);

// A temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

// Where a back end keeps its data for one test: a folder for SQLite, a database URL for
// PostgreSQL. The same place can be opened again (a restarted server).
struct StorePlace {
  Backend backend = Backend::Sqlite;
  std::shared_ptr<TempFolder> folder;
  std::string databaseUrl;
  qmsrv::StoreSettings Settings(int connections = 17) const;
};
// A new, empty place; nullopt with the reason when the back end is not installed here.
// Throws when it is installed but does not work.
std::optional<StorePlace> NewStorePlace(Backend backend, std::string* whyNot);

struct Answer {
  int status = 0;  // 0: no answer (connection failed)
  std::string body;
  std::string contentType;
  httplib::Headers headers;
};

class TestServer {
 public:
  explicit TestServer(StorePlace place, qmsrv::HttpSettings http = {},
                      qmsrv::ServiceSettings service = DefaultService(), int hashWorkers = 2,
                      qmsrv::HashCost cost = qmsrv::HashCost::TestMinimal(),
                      qmsrv::GameServiceSettings game = {});
  ~TestServer();

  static qmsrv::ServiceSettings DefaultService();

  int Port() const { return _port; }
  qmsrv::ManualClock& Clock() { return _clock; }
  qmsrv::Store& Store() { return *_store; }
  qmsrv::BackupService& Service() { return *_service; }
  qmsrv::GameService& Game() { return *_game; }
  const StorePlace& Place() const { return _place; }
  // Every line the server logged so far (a request's line is written just after its answer:
  // Stop first to have them all).
  std::vector<std::string> Log() const;
  // Stops serving once the requests in progress are answered (also done when destroyed).
  void Stop();

 private:
  StorePlace _place;
  qmsrv::ManualClock _clock;
  std::unique_ptr<qmsrv::Store> _store;
  std::unique_ptr<qmsrv::PasswordHasher> _hasher;
  std::unique_ptr<qmsrv::BackupService> _service;
  std::unique_ptr<qmsrv::GameService> _game;
  std::unique_ptr<qmsrv::HttpFront> _front;
  std::thread _thread;
  int _port = 0;
  mutable std::mutex _logMutex;
  std::vector<std::string> _log;
};

// The game's requests, as the game builds them (sharedKey: the key the request hash uses).
class GameClient {
 public:
  explicit GameClient(int port, std::string sharedKey = "qmdk", std::string host = "127.0.0.1");

  Answer Upload(const std::string& id, const std::string& password, const std::string& document);
  Answer CheckId(const std::string& id, const std::string& password);
  Answer Fetch(const std::string& id);
  Answer ReportRestore(const std::string& id);
  // A restore as the game runs it: the id check, then the document when it answered "download_ok".
  Answer Restore(const std::string& id, const std::string& password);

  std::string Hash(const std::string& id) const;
  // Closes the kept-alive connection (a server stopping waits for idle ones to time out).
  void Disconnect() { _client.stop(); }
  // Any GET or POST of a path with query, for requests the game would not send.
  Answer Get(const std::string& pathAndQuery, const httplib::Headers& headers = {});
  Answer PostFile(const std::string& pathAndQuery, const std::string& field,
                  const std::string& content, const httplib::Headers& headers = {});
  Answer Options(const std::string& path, const httplib::Headers& headers);
  // The game service's requests: a JSON body (empty: none) and the session token (empty:
  // no session header).
  Answer Service(const std::string& method, const std::string& path, const std::string& body,
                 const std::string& token = {});

 private:
  std::string _sharedKey;
  httplib::Client _client;
};

// Sends raw bytes (a whole request) from the given local address and returns the parsed
// answer: for paths no HTTP client library would send as they are.
Answer RawRequest(int port, const std::string& request, const std::string& fromAddress = "127.0.0.1");

}  // namespace qmtest
