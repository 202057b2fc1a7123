#pragma once
// The preference store: int, float and string values under string keys, kept in an SQLite
// database in the data folder and mirrored in memory, so a read is a lookup and every set
// is written through at once. Keys are never listed or deleted by the game.
//
// Durability: WAL journal with synchronous=NORMAL, one SQLite transaction per set (or per
// store transaction, below): a process that dies at any moment loses no set that has
// returned with the database written. Where no shared memory is to be had (a web page), the
// store keeps a rollback journal under an exclusive lock instead (Journal::Rollback): between
// two writes the database file alone then holds everything, so a copy of it taken at any
// such moment is a whole database.
//
// Failed writes: a set that cannot reach the database (a full disk, another program holding
// the write lock past the busy time-out, a file that cannot be written) keeps its value in
// the mirror and stays waiting; every later write first retries everything waiting, in one
// SQLite transaction with it. The reason is kept for the player (Failure, TakeNotice), and
// a run can ask at its end whether any write failed.
//
// Transactions: Begin/Commit/Rollback, or the scope object Transaction. Sets inside one are
// applied to the mirror at once and reach the database together at the outermost commit,
// in one SQLite transaction. Transactions nest: an inner commit joins the enclosing one, an
// inner rollback undoes only the inner sets. The mirror is rolled back only by an explicit
// rollback: a commit that fails keeps its sets waiting, to be retried with the next write.
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class PrefStore {
 public:
  enum class Type { Int, Float, String };
  using Value = std::variant<int, float, std::string>;

  struct OpenResult {
    enum class Status {
      Opened,     // an existing or new store is in use
      Recovered,  // the file was corrupt or not a database: moved aside, a fresh store started
      Failed      // cannot be used (held by another game, no permission, disk full, a database
                  // of another program...); nothing was changed
    };
    Status status = Status::Failed;
    std::string message;  // for the player and the log
    std::filesystem::path movedAside;  // Recovered: where the old file went
  };

  // Why writes do not reach the database.
  enum class Failure {
    None,         // everything set is on disk (or waiting inside an open transaction)
    DiskFull,     // the disk (or the file's quota) is full
    Busy,         // another program holds the database's write lock
    CannotWrite,  // any other refusal: permissions, a read-only file, an input/output error
  };
  // The reason in a few words for the player: "The disk is full", ... ("" for None).
  static const char* FailureText(Failure failure);

  // Something the player should be told about the saved data, given out once each.
  struct Notice {
    enum class Kind {
      Recovered,    // the store was damaged at open and moved aside: keptAs says where
      WriteFailed,  // progress cannot be saved now: failure says why
    };
    Kind kind = Kind::WriteFailed;
    Failure failure = Failure::None;
    std::filesystem::path keptAs;
  };

  // How the database file is journaled.
  enum class Journal {
    WriteAhead,  // WAL beside the file, shared with readers of other processes
    Rollback,    // a rollback journal that exists only during a write; the file is locked
                 // for this store alone and needs no shared memory
  };

  // Opens (creating when missing) the store file in `folder`. On Failed nothing was written
  // and null is returned.
  static std::unique_ptr<PrefStore> Open(const std::filesystem::path& folder, OpenResult* result,
                                         Journal journal = Journal::WriteAhead);
  // A store that lives only in memory (tests, benchmarks).
  static std::unique_ptr<PrefStore> InMemory();
  static constexpr const char* kFileName = "prefs.sqlite3";
  // How long a write waits for another program's lock on the database before it fails.
  static constexpr std::chrono::milliseconds kBusyTimeout{2000};

  // Tries once more to write what is waiting.
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Stores value under key, replacing any value of any type.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // The stored value; fallback when absent or of another type.
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.f) const;
  std::string GetString(std::string_view key, const std::string& fallback = {}) const;
  bool HasKey(std::string_view key) const;
  std::optional<Type> TypeOf(std::string_view key) const;
  // The value as text: ints in decimal, floats in shortest form, strings as stored.
  std::optional<std::string> TextOf(std::string_view key) const;
  size_t Size() const { return _mirror.size(); }

  // --- transactions ---

  // Opens a transaction (nested inside an open one).
  void Begin();
  // Ends the innermost transaction keeping its sets. The outermost writes everything waiting
  // in one SQLite transaction and returns whether it reached the database; an inner one
  // joins the enclosing transaction and returns true. False, doing nothing, when none is open.
  bool Commit();
  // Ends the innermost transaction undoing its sets in the mirror (and their waiting writes).
  void Rollback();
  int TransactionDepth() const { return static_cast<int>(_levels.size()); }

  // A transaction for the life of a scope: committed when the scope ends, unless it was
  // committed or rolled back before. Ending an outer scope's transaction first commits the
  // inner ones still open into it.
  class Transaction {
   public:
    explicit Transaction(PrefStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // As PrefStore::Commit for this transaction; false when it had already ended.
    bool Commit();
    // As PrefStore::Rollback for this transaction; nothing when it had already ended.
    void Rollback();

   private:
    PrefStore* _store;
    std::uint64_t _serial;
  };

  // --- write failures ---

  // True when the last attempt to reach the database succeeded (or there was none).
  bool LastWriteOk() const { return _lastWriteOk; }
  // Why writes are failing now: None once everything waiting has been written.
  Failure CurrentFailure() const { return _failure; }
  // Whether any write failed since the store was opened (even when retried with success).
  bool AnyWriteFailed() const { return _anyWriteFailed; }
  // Keys whose values are in memory and not yet on disk (including an open transaction's).
  size_t WaitingCount() const { return _waiting.size(); }
  // How many SQLite transactions have reached the database file since the store opened: a
  // copy of the file made when this last changed holds everything committed by then.
  std::uint64_t WritesOnDisk() const { return _writesOnDisk; }
  // Changes how long a write waits for another program's lock (kBusyTimeout by default).
  // Once a write has failed for a lock, later writes retry without waiting until one of them
  // gets through (and the last try at closing waits again).
  void SetBusyTimeout(std::chrono::milliseconds timeout);

  // The next notice for the player, once: a damaged store moved aside at open, then at most
  // one write failure for each stretch of failing writes (given again only after the waiting
  // writes have all reached the database and a later write fails).
  std::optional<Notice> TakeNotice();

  // --- observers ---

  // Told the key of every set, in order, once the value is in memory (tests and tools that
  // check what a run writes); an empty function stops it.
  using WriteObserver = std::function<void(std::string_view key)>;
  void SetWriteObserver(WriteObserver observer) { _writeObserver = std::move(observer); }
  // Told each key and value once it is committed to the database (for an in-memory store:
  // when it would be), in the order of the commit; an empty function stops it.
  using CommitObserver = std::function<void(std::string_view key, const Value& value)>;
  void SetCommitObserver(CommitObserver observer) { _commitObserver = std::move(observer); }

 private:
  PrefStore() = default;
  void Write(std::string_view key, Value v);
  // Writes one value with the prepared statement; the SQLite code.
  int Upsert(std::string_view key, const Value& v);
  // Writes every waiting value in one SQLite transaction; true when it reached the database.
  bool WriteWaiting();
  void Committed(std::string_view key, const Value& v);
  // Notes a failed attempt with its SQLite code (and _failedErrno).
  void Failed(int code);
  void MarkWaiting(std::string_view key);
  void WaitForLocks(bool wait);
  // Ends the levels above index `level` by joining them into it, then ends it.
  bool EndLevel(size_t level, bool commit);
  void JoinInnermost();
  void UndoInnermost();
  // Where the transaction with serial is in _levels; nullopt when it has ended.
  std::optional<size_t> LevelOf(std::uint64_t serial) const;
  std::uint64_t BeginLevel();

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <class T>
  using KeyMap = std::unordered_map<std::string, T, Hash, std::equal_to<>>;
  using KeySet = std::unordered_set<std::string, Hash, std::equal_to<>>;

  // What a key held before a transaction level first changed it.
  struct Undo {
    std::optional<Value> before;  // nullopt: absent
    bool wasWaiting = false;
  };
  struct Level {
    std::uint64_t serial = 0;
    KeyMap<Undo> undo;
  };

  KeyMap<Value> _mirror;
  // Keys not yet on disk, in the order they were first set.
  std::vector<std::string> _waitingOrder;
  KeySet _waiting;
  std::vector<Level> _levels;
  std::uint64_t _nextSerial = 1;

  sqlite3* _db = nullptr;
  sqlite3_stmt* _upsert = nullptr;
  int _lockFd = -1;
  bool _lastWriteOk = true;
  int _failedErrno = 0;  // the system error of the last failed SQLite call
  std::chrono::milliseconds _busyTimeout = kBusyTimeout;
  bool _anyWriteFailed = false;
  std::uint64_t _writesOnDisk = 0;
  Failure _failure = Failure::None;
  bool _failureNoticed = false;  // the current stretch of failures has its notice
  std::deque<Notice> _notices;
  WriteObserver _writeObserver;
  CommitObserver _commitObserver;
};

// Facade over the running engine's store.
class Prefs {
 public:
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0.f);
  static std::string GetString(std::string_view key, const std::string& fallback = {});
  static bool HasKey(std::string_view key);
  // The running engine's store itself (transactions: PrefStore::Transaction t(Prefs::Store())).
  static PrefStore& Store();
};

}  // namespace eng
