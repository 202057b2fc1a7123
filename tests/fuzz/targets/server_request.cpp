// The backup server's request parsing: the bytes a client sends on one connection (request
// lines, headers, query strings, multipart bodies, the game service's JSON bodies, several
// requests kept alive) are read and answered by the server's own routes and services, with
// SQLite storage in a temporary folder. Every input must be answered or dropped without a
// fault.
#include <httplib.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "server/BackupService.h"
#include "server/Clock.h"
#include "server/GameService.h"
#include "server/HttpFront.h"
#include "server/PasswordHasher.h"
#include "server/Store.h"

namespace {

// One connection's bytes from the client; what the server writes back is counted only.
class BytesStream final : public httplib::Stream {
 public:
  BytesStream(const char* data, size_t size) : _data(data), _size(size) {}
  bool is_readable() const override { return _offset < _size; }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, _size - _offset);
    std::memcpy(ptr, _data + _offset, n);
    _offset += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    _written += size;
    if (std::getenv("QM_FUZZ_SHOW_ANSWERS")) fwrite(ptr, 1, size, stderr);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 40000;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 8090;
  }
  socket_t socket() const override { return INVALID_SOCKET; }

 private:
  const char* _data;
  size_t _size;
  size_t _offset = 0;
  size_t _written = 0;
};

struct Server {
  std::filesystem::path folder;
  qmsrv::ManualClock clock;
  std::unique_ptr<qmsrv::Store> store;
  std::unique_ptr<qmsrv::PasswordHasher> hasher;
  std::unique_ptr<qmsrv::BackupService> service;
  std::unique_ptr<qmsrv::GameService> game;
  std::unique_ptr<qmsrv::HttpFront> front;

  Server() {
    char pattern[] = "/tmp/qm-fuzz-server-XXXXXX";
    folder = ::mkdtemp(pattern);
    qmsrv::StoreSettings storage;
    storage.sqliteFile = (folder / "backups.sqlite3").string();
    storage.connections = 1;
    store = qmsrv::OpenStore(storage);
    hasher = std::make_unique<qmsrv::PasswordHasher>(1, qmsrv::HashCost::TestMinimal(),
                                                     std::chrono::seconds(10));
    qmsrv::ServiceSettings settings;
    settings.sharedKey = "qmdk";
    auto quiet = [](std::string_view) {};
    service = std::make_unique<qmsrv::BackupService>(*store, *hasher, clock, settings, quiet);
    game = std::make_unique<qmsrv::GameService>(*store, *hasher, clock,
                                                qmsrv::GameServiceSettings{}, quiet);
    qmsrv::HttpSettings http;
    http.corsOrigins = {"https://game.example"};
    front = std::make_unique<qmsrv::HttpFront>(*service, game.get(), http, quiet);
  }
  ~Server() {
    front.reset();
    game.reset();
    service.reset();
    hasher.reset();
    store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Server server;
  BytesStream stream(reinterpret_cast<const char*>(data), size);
  server.front->ServeStream(stream, 8);
  // Fetch windows and locks run on the clock: let them pass now and then.
  server.clock.Advance(std::chrono::seconds(1));
  return 0;
}
