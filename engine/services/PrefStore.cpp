#include "engine/services/PrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

enum class Problem { None, Corrupt, Unusable };

Problem Classify(int code) {
  switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return Problem::None;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Problem::Corrupt;
    default:
      return Problem::Unusable;
  }
}

std::string Stamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Runs one statement; returns the SQLite code of its first failure.
int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// A name beside file that no earlier damaged copy uses, so a second recovery within the
// same second never overwrites the first copy.
fs::path AsideName(const fs::path& file) {
  const std::string base = file.string() + ".damaged-" + Stamp();
  fs::path aside = base;
  for (int n = 2; fs::exists(aside) || fs::exists(aside.string() + "-wal"); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  return aside;
}

// Moves a damaged store and its journal files aside, byte for byte.
std::error_code MoveAside(const fs::path& file, const fs::path& aside) {
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) return ec;
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path side = file.string() + suffix;
    if (fs::exists(side)) fs::rename(side, aside.string() + suffix, ec);
    if (ec) return ec;
  }
  return {};
}

// SQLite stores a NaN as NULL; read it back as NaN rather than 0.
float ColumnFloat(sqlite3_stmt* st, int column) {
  if (sqlite3_column_type(st, column) == SQLITE_NULL) {
    return std::numeric_limits<float>::quiet_NaN();
  }
  return static_cast<float>(sqlite3_column_double(st, column));
}

// Text of a column, embedded zero bytes included.
std::string ColumnText(sqlite3_stmt* st, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, column)))
              : std::string();
}

}  // namespace

std::unique_ptr<PrefStore> PrefStore::InMemory() {
  return std::unique_ptr<PrefStore>(new PrefStore());
}

std::unique_ptr<PrefStore> PrefStore::Open(const fs::path& folder, OpenResult* result) {
  OpenResult local;
  OpenResult& r = result ? *result : local;
  auto fail = [&](std::string message) -> std::unique_ptr<PrefStore> {
    r.status = OpenResult::Status::Failed;
    r.message = std::move(message);
    Log::Error("{}", r.message);
    return nullptr;
  };

  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail("Cannot create the data folder " + folder.string() + ": " + ec.message());

  std::unique_ptr<PrefStore> store(new PrefStore());
  const fs::path lockPath = folder / "prefs.lock";
  store->_lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (store->_lockFd < 0) {
    return fail("Cannot open " + lockPath.string() + ": " + std::strerror(errno));
  }
  if (::flock(store->_lockFd, LOCK_EX | LOCK_NB) != 0) {
    return fail("Another Quillmoor is already running with the data folder " + folder.string() +
                ". Close it and start again; nothing was changed.");
  }

  const fs::path file = folder / kFileName;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int code = sqlite3_open_v2(file.c_str(), &store->_db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string why;
    Problem problem = Classify(code);
    if (problem == Problem::None && sqlite3_db_readonly(store->_db, "main") == 1) {
      problem = Problem::Unusable;
      why = "the file cannot be written";
    }
    auto check = [&](int c) {
      if (problem != Problem::None) return;
      problem = Classify(c);
      if (problem != Problem::None) why = sqlite3_errmsg(store->_db);
    };
    // The integrity check runs first: a damaged file must be moved aside as it was found,
    // before switching its journal or creating the table could write to it.
    if (problem == Problem::None) {
      sqlite3_stmt* st = nullptr;
      check(sqlite3_prepare_v2(store->_db, "PRAGMA quick_check", -1, &st, nullptr));
      if (problem == Problem::None) {
        int c = sqlite3_step(st);
        if (c == SQLITE_ROW) {
          const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
          if (!verdict || std::strcmp(verdict, "ok") != 0) {
            problem = Problem::Corrupt;
            why = verdict ? verdict : "integrity check failed";
          }
        } else {
          check(c);
        }
      }
      sqlite3_finalize(st);
    }
    if (problem == Problem::None) {
      check(Exec(store->_db, "PRAGMA journal_mode=WAL"));
      check(Exec(store->_db, "PRAGMA synchronous=NORMAL"));
      check(Exec(store->_db,
                 "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                 "type INTEGER NOT NULL, value)"));
    }
    if (problem == Problem::None) {
      sqlite3_stmt* st = nullptr;
      check(sqlite3_prepare_v2(store->_db, "SELECT key, type, value FROM prefs", -1, &st, nullptr));
      int c = SQLITE_DONE;
      while (problem == Problem::None && (c = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key = ColumnText(st, 0);
        switch (sqlite3_column_int(st, 1)) {
          case 0:
            store->_mirror[key] = static_cast<int>(sqlite3_column_int64(st, 2));
            break;
          case 1:
            store->_mirror[key] = ColumnFloat(st, 2);
            break;
          default:
            store->_mirror[key] = ColumnText(st, 2);
        }
      }
      check(c);
      sqlite3_finalize(st);
    }
    if (problem == Problem::None) {
      check(sqlite3_prepare_v2(store->_db,
                               "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                               "value = excluded.value",
                               -1, &store->_upsert, nullptr));
    }
    if (problem == Problem::None) {
      r.status = attempt == 0 ? OpenResult::Status::Opened : OpenResult::Status::Recovered;
      return store;
    }

    sqlite3_finalize(store->_upsert);
    store->_upsert = nullptr;
    // No checkpoint on close: a damaged file keeps its bytes and its journal stays beside it.
    sqlite3_db_config(store->_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(store->_db);
    store->_db = nullptr;
    store->_mirror.clear();
    if (why.empty()) why = sqlite3_errstr(code);
    if (problem == Problem::Unusable || attempt > 0) {
      return fail("The saved data at " + file.string() + " cannot be opened (" + why +
                  "). Nothing was changed; free the disk, fix the permissions or close the "
                  "other program using it, then start again.");
    }
    // Damaged or not a database: keep it for inspection and start afresh.
    const fs::path aside = AsideName(file);
    ec = MoveAside(file, aside);
    if (ec) {
      return fail("The saved data at " + file.string() +
                  " is damaged and could not be moved aside: " + ec.message());
    }
    r.movedAside = aside;
    r.message = "The saved data at " + file.string() + " was damaged (" + why +
                "); it was moved to " + aside.string() + " and a new store was started.";
    Log::Error("{}", r.message);
  }
  return fail("The saved data at " + file.string() + " cannot be opened.");
}

PrefStore::~PrefStore() {
  sqlite3_finalize(_upsert);
  if (_db) sqlite3_close_v2(_db);
  if (_lockFd >= 0) ::close(_lockFd);
}

void PrefStore::Write(std::string_view key, const Value& v) {
  auto it = _mirror.find(key);
  if (it != _mirror.end()) {
    it->second = v;
  } else {
    _mirror.emplace(std::string(key), v);
  }
  if (_writeObserver) _writeObserver(key);
  if (!_db) return;
  sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(_upsert, 2, static_cast<int>(v.index()));
  if (auto* i = std::get_if<int>(&v)) {
    sqlite3_bind_int64(_upsert, 3, *i);
  } else if (auto* f = std::get_if<float>(&v)) {
    sqlite3_bind_double(_upsert, 3, *f);
  } else {
    const auto& s = std::get<std::string>(v);
    sqlite3_bind_text(_upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  const int code = sqlite3_step(_upsert);
  sqlite3_reset(_upsert);
  _lastWriteOk = code == SQLITE_DONE;
  if (!_lastWriteOk) {
    Log::Error("Could not save '{}': {}. The value is kept for this run only.", key,
               sqlite3_errmsg(_db));
  }
}

void PrefStore::SetInt(std::string_view key, int value) {
  Write(key, value);
}
void PrefStore::SetFloat(std::string_view key, float value) {
  Write(key, value);
}
void PrefStore::SetString(std::string_view key, std::string_view value) {
  Write(key, std::string(value));
}

int PrefStore::GetInt(std::string_view key, int fallback) const {
  auto it = _mirror.find(key);
  if (it == _mirror.end()) return fallback;
  auto* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float PrefStore::GetFloat(std::string_view key, float fallback) const {
  auto it = _mirror.find(key);
  if (it == _mirror.end()) return fallback;
  auto* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string PrefStore::GetString(std::string_view key, const std::string& fallback) const {
  auto it = _mirror.find(key);
  if (it == _mirror.end()) return fallback;
  auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

bool PrefStore::HasKey(std::string_view key) const {
  return _mirror.find(key) != _mirror.end();
}

std::optional<PrefStore::Type> PrefStore::TypeOf(std::string_view key) const {
  auto it = _mirror.find(key);
  if (it == _mirror.end()) return std::nullopt;
  return static_cast<Type>(it->second.index());
}

std::optional<std::string> PrefStore::TextOf(std::string_view key) const {
  auto it = _mirror.find(key);
  if (it == _mirror.end()) return std::nullopt;
  if (auto* i = std::get_if<int>(&it->second)) return fmt::format("{}", *i);
  if (auto* f = std::get_if<float>(&it->second)) return fmt::format("{}", *f);
  return std::get<std::string>(it->second);
}

// --- facade ---

void Prefs::SetInt(std::string_view key, int value) {
  Engine::Current().GetStore().SetInt(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
  Engine::Current().GetStore().SetFloat(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
  Engine::Current().GetStore().SetString(key, value);
}
int Prefs::GetInt(std::string_view key, int fallback) {
  return Engine::Current().GetStore().GetInt(key, fallback);
}
float Prefs::GetFloat(std::string_view key, float fallback) {
  return Engine::Current().GetStore().GetFloat(key, fallback);
}
std::string Prefs::GetString(std::string_view key, const std::string& fallback) {
  return Engine::Current().GetStore().GetString(key, fallback);
}
bool Prefs::HasKey(std::string_view key) {
  return Engine::Current().GetStore().HasKey(key);
}

}  // namespace eng
