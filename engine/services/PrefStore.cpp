/*
 * Serves typed key-value reads from an in-memory map and carries each set on to SQLite. Sets go
 * through Write, which updates _mirror first and then either upserts the value directly or puts
 * its key on the waiting list. WriteWaiting empties that list, driven by later sets, by the
 * outermost commit and by the destructor. Store transactions are stacked undo records over the
 * mirror; no SQLite transaction stays open while they are. Prefs at the end forwards to the
 * running engine's store.
 */
#include "engine/services/PrefStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// The low byte of an SQLite code is its primary code, so extended codes match too. The disk test
// comes first and also looks at the system error: a write error with ENOSPC counts as DiskFull
// although its code is not SQLITE_FULL.
PrefStore::Failure FailureOf(int code, int systemErrno) {
  if ((code & 0xff) == SQLITE_FULL || systemErrno == ENOSPC || systemErrno == EDQUOT) {
    return PrefStore::Failure::DiskFull;
  }
  if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) {
    return PrefStore::Failure::Busy;
  }
  return PrefStore::Failure::CannotWrite;
}

// Runs one statement; returns the SQLite code of its first failure.
int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

}  // namespace

const char* PrefStore::FailureText(Failure failure) {
  switch (failure) {
    case Failure::None:
      return "";
    case Failure::DiskFull:
      return "The disk is full";
    case Failure::Busy:
      return "Another program is using the saved data";
    case Failure::CannotWrite:
      return "The saved data cannot be written";
  }
  return "";
}

// _db stays null here, and the write paths test for that: a set then counts as committed without
// touching a file. The constructor is private, so std::make_unique could not be used.
std::unique_ptr<PrefStore> PrefStore::InMemory() {
  return std::unique_ptr<PrefStore>(new PrefStore());
}

PrefStore::~PrefStore() {
  // Open transactions end with their sets kept; what is waiting gets a last try, waiting
  // for another program's lock as long as a first try would.
  _levels.clear();
  if (!_waiting.empty() && _db) {
    WaitForLocks(true);
    if (!WriteWaiting()) {
      Log::Error("{} value(s) could not be saved before closing: {}", _waitingOrder.size(),
                 FailureText(_failure));
    }
  }
  // The statement goes before its connection, and _lockFd is closed last, so it is still held
  // while the database closes.
  sqlite3_finalize(_upsert);
  if (_db) sqlite3_close_v2(_db);
  if (_lockFd >= 0) ::close(_lockFd);
}

void PrefStore::SetBusyTimeout(std::chrono::milliseconds timeout) {
  _busyTimeout = timeout;
  if (_db) sqlite3_busy_timeout(_db, static_cast<int>(timeout.count()));
}

// While another program keeps the lock, the retries that come with every write try once
// without waiting: only the first write of a stretch of failures waits the time-out, so the
// game does not stand still for it at every write.
void PrefStore::WaitForLocks(bool wait) {
  if (_db) sqlite3_busy_timeout(_db, wait ? static_cast<int>(_busyTimeout.count()) : 0);
}

// --- writing ---

void PrefStore::Write(std::string_view key, Value v) {
  auto it = _mirror.find(key);
  if (!_levels.empty()) {
    KeyMap<Undo>& undo = _levels.back().undo;
    // Only the first change of a key in a level is recorded, before the mirror is overwritten.
    // With 1 stored, setting 2 and then 3 in one level leaves 1 in the record, which is what a
    // rollback must restore.
    if (undo.find(key) == undo.end()) {
      Undo before;
      if (it != _mirror.end()) before.before = it->second;
      before.wasWaiting = _waiting.count(key) > 0;
      undo.emplace(std::string(key), std::move(before));
    }
  }
  if (it != _mirror.end()) {
    it->second = std::move(v);
  } else {
    it = _mirror.emplace(std::string(key), std::move(v)).first;
  }
  if (_writeObserver) _writeObserver(key);
  if (!_levels.empty()) {
    MarkWaiting(key);
    return;
  }
  // An empty waiting list also means no stretch of failures is running, since a failed key stays
  // listed until WriteWaiting succeeds. That is why this path need not reset _failure.
  if (_waiting.empty()) {
    // The common case: one value, one SQLite transaction of its own.
    const int code = _db ? Upsert(key, it->second) : SQLITE_DONE;
    if (code == SQLITE_DONE) {
      _lastWriteOk = true;
      if (_db) ++_writesOnDisk;
      Committed(key, it->second);
      return;
    }
    // Marked before Failed is called, because Failed logs the size of the waiting list and must
    // count this key.
    MarkWaiting(key);
    Failed(code);
    return;
  }
  MarkWaiting(key);
  WriteWaiting();
}

// Needs the prepared statement, so callers come here only with a non-null _db. Binds the key, the
// variant index as the type (0 int, 1 float, 2 string) and the value. Outside a BEGIN the step
// commits by itself.
int PrefStore::Upsert(std::string_view key, const Value& v) {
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
  // Read before the reset below, while the error still belongs to this step.
  if (code != SQLITE_DONE) _failedErrno = sqlite3_system_errno(_db);
  sqlite3_reset(_upsert);
  sqlite3_clear_bindings(_upsert);
  return code;
}

bool PrefStore::WriteWaiting() {
  if (_waiting.empty()) return true;
  if (_db) {
    const auto run = [this](const char* sql) {
      const int code = Exec(_db, sql);
      if (code != SQLITE_OK) _failedErrno = sqlite3_system_errno(_db);
      return code;
    };
    const bool several = _waitingOrder.size() > 1;
    // IMMEDIATE takes the write lock at the start, so a lock held elsewhere normally shows up
    // before any value is written. A single value needs no BEGIN, as its upsert is already a
    // transaction.
    int code = several ? run("BEGIN IMMEDIATE") : SQLITE_OK;
    for (size_t i = 0; code == SQLITE_OK && i < _waitingOrder.size(); ++i) {
      // The lookup needs no end check: a waiting key is in the mirror, since Write stores the
      // value before marking the key, and an undo that erases a key also takes it off the list.
      // The newest value is the one written.
      const int step = Upsert(_waitingOrder[i], _mirror.find(_waitingOrder[i])->second);
      code = step == SQLITE_DONE ? SQLITE_OK : step;
    }
    if (several && code == SQLITE_OK) code = run("COMMIT");
    if (code != SQLITE_OK) {
      // Nothing of it stays in the database; all of it stays waiting.
      if (!sqlite3_get_autocommit(_db)) Exec(_db, "ROLLBACK");
      Failed(code);
      return false;
    }
    ++_writesOnDisk;
  }
  const bool wasFailing = _failure != Failure::None;
  // Gives later writes their normal wait back after Failed had set it to zero. It must run before
  // _failure is reset below.
  if (_failure == Failure::Busy) WaitForLocks(true);
  std::vector<std::string> written;
  // The list is taken out and emptied before the commit observer is called, so a set made by the
  // observer cannot change the list being walked.
  written.swap(_waitingOrder);
  _waiting.clear();
  for (const std::string& key : written) Committed(key, _mirror.find(key)->second);
  _lastWriteOk = true;
  if (wasFailing) {
    Log::Info("The saved data can be written again: {} waiting value(s) were saved",
              written.size());
    _failure = Failure::None;
    _failureNoticed = false;
  }
  return true;
}

void PrefStore::Failed(int code) {
  _lastWriteOk = false;
  _anyWriteFailed = true;
  _failure = FailureOf(code, _failedErrno);
  if (_failure == Failure::Busy) WaitForLocks(false);
  // One log line and one notice for each stretch of failing writes.
  if (_failureNoticed) return;
  _failureNoticed = true;
  Log::Error(
      "Could not save {} value(s) ({}: {}). They are kept for this run and retried with "
      "every later write.",
      _waitingOrder.size(), FailureText(_failure), sqlite3_errstr(code));
  _notices.push_back({Notice::Kind::WriteFailed, _failure, {}});
}

void PrefStore::Committed(std::string_view key, const Value& v) {
  if (_commitObserver) _commitObserver(key, v);
}

void PrefStore::MarkWaiting(std::string_view key) {
  // The set keeps the list free of duplicates: setting a, b, a gives the order a, b, and a is
  // written once with its latest value.
  if (_waiting.emplace(key).second) _waitingOrder.emplace_back(key);
}

// --- transactions ---

std::uint64_t PrefStore::BeginLevel() {
  // Serials are not reused, so a Transaction whose level has ended cannot match a later level that
  // sits at the same index.
  _levels.push_back({_nextSerial++, {}});
  return _levels.back().serial;
}

void PrefStore::Begin() {
  BeginLevel();
}

bool PrefStore::Commit() {
  if (_levels.empty()) {
    Log::Error("Preference store: a commit without an open transaction is ignored");
    return false;
  }
  return EndLevel(_levels.size() - 1, true);
}

void PrefStore::Rollback() {
  if (_levels.empty()) {
    Log::Error("Preference store: a rollback without an open transaction is ignored");
    return;
  }
  EndLevel(_levels.size() - 1, false);
}

std::optional<size_t> PrefStore::LevelOf(std::uint64_t serial) const {
  for (size_t i = 0; i < _levels.size(); ++i) {
    if (_levels[i].serial == serial) return i;
  }
  return std::nullopt;
}

// With three levels open, ending level 0 joins 2 into 1 and 1 into 0, so a rollback of level 0
// undoes the sets of all three. A rollback writes nothing; only a commit that empties the stack
// reaches WriteWaiting.
bool PrefStore::EndLevel(size_t level, bool commit) {
  while (_levels.size() > level + 1) JoinInnermost();
  if (!commit) {
    UndoInnermost();
    return true;
  }
  JoinInnermost();
  if (!_levels.empty()) return true;
  return WriteWaiting();
}

// Ends the innermost level keeping its sets: what it changed first counts as changed by the
// enclosing level from the state it found, unless the enclosing level changed it before.
void PrefStore::JoinInnermost() {
  Level inner = std::move(_levels.back());
  _levels.pop_back();
  if (_levels.empty()) return;
  KeyMap<Undo>& outer = _levels.back().undo;
  // emplace leaves an existing record alone, so the older state wins: if the outer level changed 1
  // to 2 and the inner 2 to 3, the outer record still says 1.
  for (auto& [key, undo] : inner.undo) outer.emplace(key, std::move(undo));
}

// Restores the mirror without telling either observer, so a write observer has seen sets that no
// longer hold.
void PrefStore::UndoInnermost() {
  Level inner = std::move(_levels.back());
  _levels.pop_back();
  for (auto& [key, undo] : inner.undo) {
    if (undo.before) {
      _mirror.insert_or_assign(key, std::move(*undo.before));
    } else {
      _mirror.erase(key);
    }
    // A key that was already waiting before this level stays listed: its restored value has still
    // not reached the database.
    if (!undo.wasWaiting && _waiting.erase(key) > 0) std::erase(_waitingOrder, key);
  }
}

PrefStore::Transaction::Transaction(PrefStore& store)
    : _store(&store), _serial(store.BeginLevel()) {}

// Does nothing if the level has already ended. The result is dropped here, so code that must know
// whether the data was written should call Commit itself or ask CurrentFailure afterwards.
PrefStore::Transaction::~Transaction() {
  Commit();
}

// The level is looked up by serial because an enclosing transaction may have ended it already, or
// inner levels may now lie above it.
bool PrefStore::Transaction::Commit() {
  const std::optional<size_t> level = _store->LevelOf(_serial);
  if (!level) return false;
  return _store->EndLevel(*level, true);
}

void PrefStore::Transaction::Rollback() {
  if (const std::optional<size_t> level = _store->LevelOf(_serial)) {
    _store->EndLevel(*level, false);
  }
}

std::optional<PrefStore::Notice> PrefStore::TakeNotice() {
  if (_notices.empty()) return std::nullopt;
  Notice notice = std::move(_notices.front());
  _notices.pop_front();
  return notice;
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
  // Types are not converted: a key holding the float 2 gives the fallback here, not 2. The other
  // typed getters do the same.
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
  // Relies on Type listing its names in the order of Value's alternatives; change both together.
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
  // The store is looked up through the engine at each call, so these functions need a running
  // engine and keep no state of their own.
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
PrefStore& Prefs::Store() {
  return Engine::Current().GetStore();
}

}  // namespace eng
