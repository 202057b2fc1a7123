#pragma once
// The server's configuration: a TOML file (server.toml.sample lists every key); every key
// it leaves out keeps its default. Unknown keys and wrong types are errors, so a typing
// mistake never silently leaves a default in force.
#include <stdexcept>
#include <string>

#include "server/BackupService.h"
#include "server/GameService.h"
#include "server/HttpFront.h"
#include "server/PasswordHasher.h"
#include "server/Store.h"

namespace qmsrv {

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The default shared key: the same as the game's default ("[backup] shared_key"), so a game
// and a server that both keep their defaults speak to each other.
inline constexpr const char* kDefaultSharedKey = "qmdk";

struct ServerConfig {
  HttpSettings http;
  std::string dataDir = "/var/lib/quillmoor-backup-server";
  StoreSettings store;  // sqliteFile: <dataDir>/backups.sqlite3 unless a database URL is set
  ServiceSettings service = [] {
    ServiceSettings settings;
    settings.sharedKey = kDefaultSharedKey;
    return settings;
  }();
  bool gameServiceEnabled = true;  // the sign-in, leaderboard, saved-game routes
  GameServiceSettings gameService;
  int hashWorkers = 2;
  int hashQueueWaitSeconds = 10;
  bool testFastHashes = false;  // the smallest Argon2id cost: for tests only

  HashCost Cost() const { return testFastHashes ? HashCost::TestMinimal() : HashCost::Interactive(); }
};

// Reads the file over the defaults. Throws ConfigError naming the file, the key and why.
ServerConfig LoadConfig(const std::string& path);
// The defaults alone (no file).
ServerConfig DefaultConfig();

}  // namespace qmsrv
