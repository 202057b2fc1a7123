/*
 * Builds a ServerConfig from a TOML file, or from the defaults alone. LoadConfig parses the file
 * and lays one Table per section over an object that already holds the defaults: a getter
 * overwrites its field only when the key is present, and notes the name it was asked for, so that
 * RefuseOthers can report the names nobody asked for. Finish then fills the fields that depend on
 * others, and both entry points end with it. Errors of syntax, type, range or name come out as
 * ConfigError.
 */
#include "server/ServerConfig.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <filesystem>
#include <map>
#include <set>

namespace qmsrv {

namespace {

// Reads the keys of one table, remembering which were known.
class Table {
 public:
  // A section missing from the file leaves _table null, which is no error: the getters then find
  // nothing and every default stays.
  Table(const toml::table& root, std::string name, const std::string& file)
      : _name(std::move(name)), _file(file) {
    if (const auto* node = root.get(_name)) {
      _table = node->as_table();
      if (!_table) throw Error(_name, "must be a table");
    }
  }

  void Text(const char* key, std::string& out) {
    if (const auto* node = Find(key)) {
      auto value = node->value<std::string>();
      if (!node->is_string() || !value) throw Error(key, "must be a text");
      out = *value;
    }
  }
  // The is_integer test is needed beside value<>, which would also convert a number such as 80.0.
  // The bounds are compared in 64 bits, before the cast, so 3000000000 is refused and not cut down
  // to an int.
  void Integer(const char* key, int& out, int min, int max) {
    if (const auto* node = Find(key)) {
      auto value = node->value<std::int64_t>();
      if (!node->is_integer() || !value) throw Error(key, "must be a whole number");
      if (*value < min || *value > max) {
        throw Error(key, fmt::format("must be between {} and {}", min, max));
      }
      out = static_cast<int>(*value);
    }
  }
  void Boolean(const char* key, bool& out) {
    if (const auto* node = Find(key)) {
      if (!node->is_boolean()) throw Error(key, "must be true or false");
      out = *node->value<bool>();
    }
  }
  // A list in the file replaces the default list and is not added to it; an empty list therefore
  // clears it.
  void Texts(const char* key, std::vector<std::string>& out) {
    if (const auto* node = Find(key)) {
      const auto* array = node->as_array();
      if (!array) throw Error(key, "must be a list of texts");
      out.clear();
      for (const auto& item : *array) {
        if (!item.is_string()) throw Error(key, "must be a list of texts");
        out.push_back(*item.value<std::string>());
      }
    }
  }
  // Every key of the table must have been read.
  void RefuseOthers() const {
    // Call this after the last getter of the section: a key not yet asked for would count as
    // unknown.
    if (!_table) return;
    for (const auto& [key, node] : *_table) {
      if (!_known.count(std::string(key.str()))) throw Error(std::string(key.str()), "is not a known key");
    }
  }

 private:
  // Notes the key even when the table or the key is absent, so what counts as known depends on the
  // code and not on the file.
  const toml::node* Find(const char* key) {
    _known.insert(key);
    return _table ? _table->get(key) : nullptr;
  }
  ConfigError Error(const std::string& key, const std::string& why) const {
    return ConfigError(fmt::format("{}: [{}] {} {}", _file, _name, key, why));
  }

  const toml::table* _table = nullptr;
  std::string _name;
  // Refers to the caller's path, which must outlive the Table.
  const std::string& _file;
  std::set<std::string> _known;
};

// Must run after the file is read, since it copies from service, dataDir and http.threads, which
// the file may change.
void Finish(ServerConfig& config) {
  // One lockout per id: the game service's sign-in counts failures with the backup's.
  config.gameService.lockout = config.service.lockout;
  // With a database URL set, sqliteFile is left as it is. Otherwise a data_dir of /srv/data gives
  // /srv/data/backups.sqlite3.
  if (config.store.databaseUrl.empty()) {
    config.store.sqliteFile = (std::filesystem::path(config.dataDir) / "backups.sqlite3").string();
  }
  // One connection per request thread, and one for the clean-up.
  config.store.connections = config.http.threads + 1;
}

}  // namespace

ServerConfig DefaultConfig() {
  ServerConfig config;
  Finish(config);
  return config;
}

ServerConfig LoadConfig(const std::string& path) {
  toml::table root;
  try {
    root = toml::parse_file(path);
  } catch (const toml::parse_error& error) {
    const auto& where = error.source().begin;
    throw ConfigError(fmt::format("{}:{}:{}: {}", path, where.line, where.column,
                                  error.description()));
  }
  ServerConfig config;
  {
    Table server(root, "server", path);
    server.Text("listen", config.http.host);
    server.Integer("port", config.http.port, 0, 65535);
    server.Text("base_path", config.http.basePath);
    server.Integer("threads", config.http.threads, 1, 1024);
    server.Integer("queued_connections", config.http.queuedConnections, 1, 100000);
    server.Integer("max_connections", config.http.maxConnections, 1, 100000);
    server.Integer("read_timeout_seconds", config.http.readTimeoutSeconds, 1, 3600);
    server.Integer("write_timeout_seconds", config.http.writeTimeoutSeconds, 1, 3600);
    server.Integer("keep_alive_seconds", config.http.keepAliveSeconds, 1, 3600);
    server.Texts("cors_origins", config.http.corsOrigins);
    server.Texts("trusted_proxies", config.http.trustedProxies);
    server.RefuseOthers();
  }
  {
    Table storage(root, "storage", path);
    storage.Text("data_dir", config.dataDir);
    storage.Text("database_url", config.store.databaseUrl);
    storage.RefuseOthers();
  }
  {
    Table backup(root, "backup", path);
    backup.Text("shared_key", config.service.sharedKey);
    backup.RefuseOthers();
    // Leaving the key out passes, as the default stands; only a file that sets it to an empty text
    // is refused.
    if (config.service.sharedKey.empty()) {
      throw ConfigError(fmt::format("{}: [backup] shared_key must not be empty", path));
    }
  }
  {
    Table game(root, "game_service", path);
    game.Boolean("enabled", config.gameServiceEnabled);
    // The file speaks of days and the settings of milliseconds, so the value is read into a local
    // first.
    int sessionDays = 30, reportsPerMinute = config.gameService.scoreReportLimit;
    game.Integer("session_days", sessionDays, 1, 365);
    game.Integer("score_reports_per_minute", reportsPerMinute, 1, 10000);
    game.RefuseOthers();
    // Widened before multiplying: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
    config.gameService.sessionMs = std::int64_t{sessionDays} * 24 * 3600 * 1000;
    config.gameService.scoreReportLimit = reportsPerMinute;
  }
  {
    Table passwords(root, "passwords", path);
    passwords.Integer("hash_workers", config.hashWorkers, 1, 256);
    passwords.Integer("queue_wait_seconds", config.hashQueueWaitSeconds, 1, 600);
    passwords.Boolean("test_fast_hashes", config.testFastHashes);
    passwords.RefuseOthers();
  }
  // Each Table looks only at its own section, so a misspelled section name, or a key written
  // outside any section, is found only here.
  for (const auto& [key, node] : root) {
    static const std::set<std::string> kTables = {"server", "storage", "backup", "game_service",
                                                 "passwords"};
    if (!kTables.count(std::string(key.str()))) {
      throw ConfigError(fmt::format("{}: [{}] is not a known table", path, key.str()));
    }
  }
  Finish(config);
  return config;
}

}  // namespace qmsrv
