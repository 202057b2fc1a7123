// Opening the preference store's file: refusing a folder another game holds, finding a
// damaged file (moved aside as it was found, its journal files with it) or another
// program's database (refused untouched), and reading the stored values into the mirror.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

#include "engine/core/Log.h"
#include "engine/services/PrefStore.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

enum class Problem { None, Corrupt, Unusable, Foreign };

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

constexpr const char* kJournalSuffixes[] = {"-wal", "-shm"};

bool IsJournalName(const std::string& name) {
  return name.ends_with("-wal") || name.ends_with("-shm");
}

// A name beside file that no earlier damaged copy uses, so a second recovery within the
// same second never overwrites the first copy.
fs::path AsideName(const fs::path& file) {
  const std::string base = file.string() + ".damaged-" + Stamp();
  fs::path aside = base;
  for (int n = 2; fs::exists(aside) || fs::exists(aside.string() + "-wal") ||
                  fs::exists(aside.string() + "-shm");
       ++n) {
    aside = base + "-" + std::to_string(n);
  }
  return aside;
}

// Moves a damaged store and its journal files aside, byte for byte. The main file goes
// first: an interruption leaves journal files without a main file, which the next open
// moves beside the copy (AdoptOrphanJournals).
std::error_code MoveAside(const fs::path& file, const fs::path& aside) {
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) return ec;
  for (const char* suffix : kJournalSuffixes) {
    const fs::path side = file.string() + suffix;
    if (fs::exists(side)) fs::rename(side, aside.string() + suffix, ec);
    if (ec) return ec;
  }
  return {};
}

std::optional<struct stat> StatOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return st;
}

bool NotOlder(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec >= b.tv_nsec;
}

// Journal files beside a missing main file are what a move-aside interrupted between its
// renames leaves behind; SQLite would delete them on opening a new file there. They go to
// the newest damaged copy that has none and was moved aside after they were last written;
// without such a copy they are kept aside on their own. Returns an error text on failure.
std::optional<std::string> AdoptOrphanJournals(const fs::path& file) {
  std::error_code ec;
  if (fs::exists(file, ec)) return std::nullopt;
  std::vector<fs::path> orphans;
  for (const char* suffix : kJournalSuffixes) {
    const fs::path side = file.string() + suffix;
    if (fs::exists(side, ec)) orphans.push_back(side);
  }
  if (orphans.empty()) return std::nullopt;
  timespec written{};
  for (const fs::path& orphan : orphans) {
    if (auto st = StatOf(orphan); st && NotOlder(st->st_mtim, written)) written = st->st_mtim;
  }

  const std::string prefix = file.filename().string() + ".damaged-";
  std::optional<fs::path> owner;
  timespec ownerMoved{};
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix) || IsJournalName(name)) continue;
    bool bare = true;
    for (const char* suffix : kJournalSuffixes) bare &= !fs::exists(entry.path().string() + suffix);
    const auto st = StatOf(entry.path());
    if (!bare || !st || !S_ISREG(st->st_mode) || !NotOlder(st->st_ctim, written)) continue;
    if (!owner || NotOlder(st->st_ctim, ownerMoved)) {
      owner = entry.path();
      ownerMoved = st->st_ctim;
    }
  }
  const fs::path target = owner ? *owner : AsideName(file);
  for (const fs::path& orphan : orphans) {
    const std::string suffix = orphan.string().substr(file.string().size());
    fs::rename(orphan, target.string() + suffix, ec);
    if (ec) {
      return "the journal file " + orphan.string() +
             " of an earlier damaged store could not be moved aside: " + ec.message();
    }
  }
  Log::Warn("The journal files of an earlier damaged store were found alone and moved to {}",
            target.string() + "-wal");
  return std::nullopt;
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

// The stored value of a row (type column 1, value column 2) as the store holds it; nullopt,
// with the reason, when it cannot be one of the three types: an integer out of the 32-bit
// range, a float out of float's range, a storage type this store does not write.
std::optional<PrefStore::Value> RowValue(sqlite3_stmt* st, std::string& why) {
  const int kind = sqlite3_column_type(st, 2);
  const sqlite3_int64 type =
      sqlite3_column_type(st, 1) == SQLITE_INTEGER ? sqlite3_column_int64(st, 1) : -1;
  switch (type) {
    case 0: {
      if (kind != SQLITE_INTEGER) break;
      const sqlite3_int64 v = sqlite3_column_int64(st, 2);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        why = "the integer " + std::to_string(v) + " is out of range";
        return std::nullopt;
      }
      return static_cast<int>(v);
    }
    case 1: {
      if (kind == SQLITE_NULL) return ColumnFloat(st, 2);
      if (kind != SQLITE_FLOAT && kind != SQLITE_INTEGER) break;
      const double v = sqlite3_column_double(st, 2);
      if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
        why = fmt::format("the float {} is out of range", v);
        return std::nullopt;
      }
      return static_cast<float>(v);
    }
    case 2:
      if (kind == SQLITE_TEXT || kind == SQLITE_BLOB) return ColumnText(st, 2);
      break;
    default:
      why = "its storage type is unknown";
      return std::nullopt;
  }
  why = "its value does not match its type";
  return std::nullopt;
}

// What the database holds before anything is changed: nothing at all (a new file, or a
// first start stopped before its table), this store's table, or something else.
enum class Layout { Empty, Ours, Foreign };

Layout LayoutOf(sqlite3* db, int& code, std::string& detail) {
  sqlite3_stmt* st = nullptr;
  code = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &st, nullptr);
  bool any = false, table = false;
  std::vector<std::string> others;
  while (st && (code = sqlite3_step(st)) == SQLITE_ROW) {
    any = true;
    const std::string type = ColumnText(st, 0), name = ColumnText(st, 1);
    if (type == "table" && name == "prefs") {
      table = true;
    } else if (type == "table" && !name.starts_with("sqlite_")) {
      others.push_back(name);
    }
  }
  sqlite3_finalize(st);
  if (code == SQLITE_DONE) code = SQLITE_OK;
  if (code != SQLITE_OK) return Layout::Foreign;
  if (!any) return Layout::Empty;
  if (!table) {
    detail = others.empty() ? "it holds no table of this game"
                            : "it holds the table '" + others.front() + "' of another program";
    return Layout::Foreign;
  }
  // The columns as this store creates them: key (the primary key), type, value.
  st = nullptr;
  code = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1,
                            &st, nullptr);
  std::vector<std::pair<std::string, int>> columns;
  while (st && (code = sqlite3_step(st)) == SQLITE_ROW) {
    columns.emplace_back(ColumnText(st, 0), sqlite3_column_int(st, 1));
  }
  sqlite3_finalize(st);
  if (code == SQLITE_DONE) code = SQLITE_OK;
  if (code != SQLITE_OK) return Layout::Foreign;
  const std::vector<std::pair<std::string, int>> ours = {{"key", 1}, {"type", 0}, {"value", 0}};
  if (columns != ours) {
    detail = "its table 'prefs' has columns of another layout";
    return Layout::Foreign;
  }
  return Layout::Ours;
}

}  // namespace

std::unique_ptr<PrefStore> PrefStore::Open(const fs::path& folder, OpenResult* result,
                                           Journal journal) {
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
  if (auto error = AdoptOrphanJournals(file)) {
    return fail("The saved data at " + file.string() + " cannot be opened: " + *error);
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    int code = sqlite3_open_v2(file.c_str(), &store->_db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (store->_db) sqlite3_busy_timeout(store->_db, static_cast<int>(kBusyTimeout.count()));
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
    // A sound database of another layout is some other program's: refused as it is.
    if (problem == Problem::None) {
      int c = SQLITE_OK;
      std::string detail;
      const Layout layout = LayoutOf(store->_db, c, detail);
      check(c);
      if (problem == Problem::None && layout == Layout::Foreign) {
        problem = Problem::Foreign;
        why = detail;
      }
    }
    if (problem == Problem::None) {
      if (journal == Journal::Rollback) {
        check(Exec(store->_db, "PRAGMA locking_mode=EXCLUSIVE"));
        check(Exec(store->_db, "PRAGMA journal_mode=DELETE"));
      } else {
        check(Exec(store->_db, "PRAGMA journal_mode=WAL"));
      }
      check(Exec(store->_db, "PRAGMA synchronous=NORMAL"));
      check(Exec(store->_db,
                 "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                 "type INTEGER NOT NULL, value)"));
    }
    if (problem == Problem::None) {
      sqlite3_stmt* st = nullptr;
      check(sqlite3_prepare_v2(store->_db, "SELECT key, type, value FROM prefs", -1, &st, nullptr));
      int c = SQLITE_DONE;
      int unreadable = 0;
      std::string first;
      while (problem == Problem::None && (c = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key = ColumnText(st, 0);
        std::string reason;
        if (std::optional<Value> value = RowValue(st, reason)) {
          store->_mirror[std::move(key)] = std::move(*value);
        } else if (unreadable++ == 0) {
          first = "'" + key + "': " + reason;
        }
      }
      check(c);
      sqlite3_finalize(st);
      if (problem == Problem::None && unreadable > 0) {
        Log::Warn(
            "The saved data holds {} value(s) that cannot be read (first {}); they read as "
            "absent",
            unreadable, first);
      }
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
      if (attempt > 0) store->_notices.push_back({Notice::Kind::Recovered, {}, r.movedAside});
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
    if (problem == Problem::Foreign) {
      return fail("The file " + file.string() + " is not this game's saved data (" + why +
                  "). Nothing was changed; move the file away or start with another "
                  "--data-dir.");
    }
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

}  // namespace eng
