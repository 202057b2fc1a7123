/*
 * Keeps accounts, backups, lockouts, fetch grants, sessions, scores, saved games and achievements
 * in one SQLite file. An operation takes a Lease on a pooled connection, opens a WriteTransaction
 * on it if it writes, and runs cached statements through Query objects. These locals are declared
 * in that order on purpose: unwinding resets the statements, ends the transaction and only then
 * returns the connection, also when an exception passes. Checks such as a free id, a usable grant
 * or a reached limit hold because they share one transaction with the change they guard, and
 * writers run one at a time. SQLite errors surface as StoreError.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <fmt/format.h>
#include <map>

namespace qmsrv {

namespace {

// Marks the file as this server's ("QMBK"), so another program's database is never changed.
constexpr int kApplicationId = 0x514d424b;
// Stands in the address column of locks for a lock on the id from every address; IsLocked looks
// for it beside the caller's own address.
constexpr const char* kLockWholeId = "*";

// Each step brings the schema from version N to N + 1; later features append steps.
const char* const kMigrations[] = {
    R"sql(
    CREATE TABLE accounts (
      id            TEXT PRIMARY KEY,
      password_hash TEXT NOT NULL,
      created_ms    INTEGER NOT NULL
    ) WITHOUT ROWID;
    CREATE TABLE backups (
      account_id  TEXT PRIMARY KEY REFERENCES accounts(id),
      document    BLOB NOT NULL,
      uploaded_ms INTEGER NOT NULL,
      served_ms   INTEGER,
      restored    INTEGER NOT NULL DEFAULT 0
    ) WITHOUT ROWID;
    CREATE TABLE password_failures (
      account_id TEXT NOT NULL,
      address    TEXT NOT NULL,
      at_ms      INTEGER NOT NULL
    );
    CREATE INDEX password_failures_by_account ON password_failures(account_id, address, at_ms);
    CREATE INDEX password_failures_by_time ON password_failures(at_ms);
    CREATE TABLE locks (
      account_id TEXT NOT NULL,
      address    TEXT NOT NULL,
      until_ms   INTEGER NOT NULL,
      PRIMARY KEY (account_id, address)
    ) WITHOUT ROWID;
    CREATE TABLE fetch_grants (
      grant_id   INTEGER PRIMARY KEY,
      account_id TEXT NOT NULL,
      address    TEXT NOT NULL,
      expires_ms INTEGER NOT NULL
    );
    CREATE INDEX fetch_grants_by_account ON fetch_grants(account_id, address, expires_ms);
    CREATE INDEX fetch_grants_by_time ON fetch_grants(expires_ms);
    )sql",
    // The game service: sessions, leaderboards, saved games, achievements.
    R"sql(
    CREATE TABLE sessions (
      token_hash TEXT PRIMARY KEY,
      account_id TEXT NOT NULL REFERENCES accounts(id),
      created_ms INTEGER NOT NULL,
      expires_ms INTEGER NOT NULL
    ) WITHOUT ROWID;
    CREATE INDEX sessions_by_time ON sessions(expires_ms);
    CREATE TABLE scores (
      board       TEXT NOT NULL,
      account_id  TEXT NOT NULL REFERENCES accounts(id),
      score       INTEGER NOT NULL,
      reported_ms INTEGER NOT NULL,
      PRIMARY KEY (board, account_id)
    ) WITHOUT ROWID;
    CREATE INDEX scores_by_rank ON scores(board, score DESC, reported_ms, account_id);
    -- How many players hold each score of a board: a rank sums these instead of counting
    -- every player above.
    CREATE TABLE board_counts (
      board   TEXT NOT NULL,
      score   INTEGER NOT NULL,
      players INTEGER NOT NULL,
      PRIMARY KEY (board, score)
    ) WITHOUT ROWID;
    CREATE TABLE score_reports (
      account_id TEXT NOT NULL,
      at_ms      INTEGER NOT NULL
    );
    CREATE INDEX score_reports_by_account ON score_reports(account_id, at_ms);
    CREATE INDEX score_reports_by_time ON score_reports(at_ms);
    CREATE TABLE saved_games (
      account_id   TEXT NOT NULL REFERENCES accounts(id),
      name         TEXT NOT NULL,
      data         BLOB NOT NULL,
      play_time_ms INTEGER NOT NULL,
      modified_ms  INTEGER NOT NULL,
      description  TEXT NOT NULL,
      PRIMARY KEY (account_id, name)
    ) WITHOUT ROWID;
    CREATE TABLE achievements (
      account_id     TEXT NOT NULL REFERENCES accounts(id),
      achievement_id TEXT NOT NULL,
      progress       INTEGER NOT NULL,
      target         INTEGER NOT NULL,
      unlocked_ms    INTEGER,
      PRIMARY KEY (account_id, achievement_id)
    ) WITHOUT ROWID;
    )sql",
};

// sqlite3_errmsg tells of the latest call on the connection, so call this before anything else
// touches it. The handle is null when opening could not even allocate one.
[[noreturn]] void Fail(sqlite3* db, const char* what) {
  throw StoreError(fmt::format("SQLite: {}: {}", what, db ? sqlite3_errmsg(db) : "no connection"));
}

}  // namespace

// Opened without SQLite's own mutex, so only one thread may use it at a time; Lease sees to that
// by taking it out of the pool.
struct SqliteStore::Connection {
  sqlite3* db = nullptr;
  // The address is compared, not the text, so Prepare must be given string literals only: a buffer
  // refilled with other SQL would get the old statement back. Equal literals may share an entry or
  // have one each; both work.
  std::map<const char*, sqlite3_stmt*> statements;  // keyed by the SQL literal's address

  // Statements go first, since sqlite3_close_v2 keeps the database open while any are left.
  // Closing a null handle does nothing, so a connection that never opened can be destroyed too.
  ~Connection() {
    for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
    sqlite3_close_v2(db);
  }

  // Runs all statements of a script, as the migrations need, where Prepare would compile only the
  // first. Text built at run time belongs here as well, since nothing is cached.
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      // Copied before sqlite3_free releases SQLite's buffer, as the exception outlives it.
      std::string message = error ? error : "unknown error";
      sqlite3_free(error);
      throw StoreError(fmt::format("SQLite: {}", message));
    }
  }

  // Compiles a statement on its first use on this connection and returns the same one from then
  // on. It is stored only after success, so a failed attempt leaves no entry behind.
  sqlite3_stmt* Prepare(const char* sql) {
    auto found = statements.find(sql);
    if (found != statements.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
      Fail(db, "prepare");
    }
    statements.emplace(sql, statement);
    return statement;
  }
};

namespace {

// One run of a cached statement: binds parameters 1, 2, ... in order, steps, and resets the
// statement when it goes out of scope.
class Query {
 public:
  // The statement is shared by every Query on the same literal and connection, so two of them must
  // not be alive at once: the second would bind to a statement still being stepped.
  Query(SqliteStore::Connection& connection, const char* sql)
      : _db(connection.db), _statement(connection.Prepare(sql)) {}
  // A SELECT left before its last row keeps its read snapshot open until the reset, and an idle
  // connection would hold on to it. Resetting does not clear the bindings, so that is done
  // separately, which also frees the copied values.
  ~Query() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // SQLite makes its own copy (SQLITE_TRANSIENT), so the caller's text need not outlive the call.
  // Parameters are numbered by call order, so the calls must follow ?1, ?2 and so on.
  Query& Text(std::string_view value) {
    // An empty view may have no data pointer, which SQLite would bind as NULL.
    Check(sqlite3_bind_text(_statement, ++_bound, value.empty() ? "" : value.data(),
                            static_cast<int>(value.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Query& Blob(std::string_view value) {
    // An empty value is given a pointer here too: it becomes a blob of length zero, where NULL
    // would break the NOT NULL columns.
    Check(sqlite3_bind_blob(_statement, ++_bound, value.empty() ? "" : value.data(),
                            static_cast<int>(value.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Query& Int(std::int64_t value) {
    Check(sqlite3_bind_int64(_statement, ++_bound, value));
    return *this;
  }
  // True while there is a row to read.
  bool Step() {
    const int result = sqlite3_step(_statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    Fail(_db, "step");
  }
  // A write takes effect through stepping, so a statement that is only bound changes nothing.
  void Run() { while (Step()) {} }
  std::int64_t ColumnInt(int column) const { return sqlite3_column_int64(_statement, column); }
  // Ask this before reading the column's value: after a type conversion SQLite no longer defines
  // the answer.
  bool ColumnNull(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }
  std::string ColumnText(int column) const { return ColumnBytes(column); }
  // Pointer first, then size, the order SQLite asks for. The size carries zero bytes inside the
  // data through; NULL and a blob of length zero both come back as an empty string.
  std::string ColumnBytes(int column) const {
    const void* data = sqlite3_column_blob(_statement, column);
    const int size = sqlite3_column_bytes(_statement, column);
    return data ? std::string(static_cast<const char*>(data), size) : std::string();
  }
  // Counts the rows of the last INSERT, UPDATE or DELETE completed on the connection, so read it
  // after Run and before the next write. A SELECT in between leaves it alone.
  int Changes() const { return sqlite3_changes(_db); }

 private:
  void Check(int result) {
    if (result != SQLITE_OK) Fail(_db, "bind");
  }
  sqlite3* _db;
  sqlite3_stmt* _statement;
  int _bound = 0;
};

}  // namespace

// Borrows a connection from the pool for one operation.
class SqliteStore::Lease {
 public:
  // Blocks until a connection is idle. A thread that already holds one must not ask for a second:
  // with all connections lent to such threads, none would ever come back.
  explicit Lease(SqliteStore& store) : _store(store) {
    std::unique_lock lock(store._poolMutex);
    store._returned.wait(lock, [&] { return !store._idle.empty(); });
    // Taken from the end, where the last one was put back, so connections whose statements are
    // already prepared are preferred.
    _connection = std::move(store._idle.back());
    store._idle.pop_back();
  }
  // The lock is released before the notification, so the woken thread does not run straight into
  // it.
  ~Lease() {
    {
      std::lock_guard lock(_store._poolMutex);
      _store._idle.push_back(std::move(_connection));
    }
    _store._returned.notify_one();
  }
  Connection& operator*() { return *_connection; }

 private:
  SqliteStore& _store;
  std::unique_ptr<Connection> _connection;
};

// A write transaction: one at a time in the process; rolled back unless committed.
class SqliteStore::WriteTransaction {
 public:
  // The mutex comes before BEGIN, so writers of this process queue here and not in SQLite's busy
  // wait. IMMEDIATE takes the file's write lock at the start: a transaction that reads first and
  // writes later cannot fail halfway because another process wrote in between.
  WriteTransaction(SqliteStore& store, Connection& connection)
      : _lock(store._writeMutex), _connection(connection) {
    _connection.Exec("BEGIN IMMEDIATE");
  }
  ~WriteTransaction() {
    // Runs before _lock is released, as members are destroyed after this body. An error is
    // ignored, since a destructor must not throw.
    if (!_done) sqlite3_exec(_connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    _connection.Exec("COMMIT");
    // Set only after COMMIT succeeded; if it throws, the destructor still rolls back.
    _done = true;
  }

 private:
  std::lock_guard<std::mutex> _lock;
  Connection& _connection;
  bool _done = false;
};

// The first connection brings the schema up to date before the others open, so they meet a file
// that already carries this server's mark. At least one is opened, even for a count of zero or
// less.
SqliteStore::SqliteStore(std::string file, int connections) : _file(std::move(file)) {
  auto first = Open();
  Migrate(*first);
  _idle.push_back(std::move(first));
  for (int i = 1; i < std::max(1, connections); ++i) _idle.push_back(Open());
}

// Defined here, where Connection is a complete type and can be deleted. No Lease may still be out,
// as it would return its connection to a pool that is gone.
SqliteStore::~SqliteStore() = default;

std::string SqliteStore::Describe() const { return fmt::format("SQLite database {}", _file); }

std::unique_ptr<SqliteStore::Connection> SqliteStore::Open() const {
  auto connection = std::make_unique<Connection>();
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  // SQLite may hand out a handle even when opening fails. The Connection owns it by then, so Fail
  // can read its message and the unwinding closes it.
  if (sqlite3_open_v2(_file.c_str(), &connection->db, flags, nullptr) != SQLITE_OK) {
    Fail(connection->db, fmt::format("cannot open {}", _file).c_str());
  }
  sqlite3_extended_result_codes(connection->db, 1);
  // Another process (an operator's sqlite3 shell, a backup tool) may hold the file briefly.
  sqlite3_busy_timeout(connection->db, 5000);
  // Before anything that writes (switching to WAL rewrites the header): is the file ours?
  std::int64_t applicationId = 0, tables = 0;
  {
    Query query(*connection, "PRAGMA application_id");
    if (query.Step()) applicationId = query.ColumnInt(0);
  }
  {
    Query query(*connection, "SELECT count(*) FROM sqlite_schema");
    if (query.Step()) tables = query.ColumnInt(0);
  }
  // Accepts a file with this server's mark, or one with neither a mark nor a table, such as a file
  // just created. An unmarked file with three tables is refused, and so is an empty one that bears
  // another program's mark.
  if (applicationId != kApplicationId && (applicationId != 0 || tables != 0)) {
    throw StoreError(
        fmt::format("{} is not a database of this server; it was left unchanged", _file));
  }
  connection->Exec("PRAGMA journal_mode=WAL");
  // This and foreign_keys belong to the connection and are not stored in the file, so each new
  // connection has to set them; without the second, the REFERENCES clauses would not be enforced.
  connection->Exec("PRAGMA synchronous=FULL");
  connection->Exec("PRAGMA foreign_keys=ON");
  return connection;
}

// All missing steps, the mark and the new version number go into one transaction, so a failure
// leaves the schema as it was and the next start begins from the same version.
void SqliteStore::Migrate(Connection& connection) {
  std::lock_guard lock(_writeMutex);
  // Taken before the version is read: of two processes starting together, the second waits, then
  // reads the version the first has written and finds nothing to do.
  connection.Exec("BEGIN IMMEDIATE");
  try {
    // Open() has checked that the file is ours or empty.
    std::int64_t version = 0;
    {
      Query query(connection, "PRAGMA user_version");
      if (query.Step()) version = query.ColumnInt(0);
    }
    constexpr std::int64_t kLatest = std::size(kMigrations);
    if (version > kLatest) {
      throw StoreError(fmt::format("{} was written by a newer version of this server (schema {})",
                                   _file, version));
    }
    // The version is also the index of the next step: a new file at 0 runs both scripts, a file at
    // 1 only the second. Steps that have run anywhere must therefore keep their place and content.
    for (std::int64_t step = version; step < kLatest; ++step) connection.Exec(kMigrations[step]);
    connection.Exec(fmt::format("PRAGMA application_id={}", kApplicationId).c_str());
    connection.Exec(fmt::format("PRAGMA user_version={}", kLatest).c_str());
    connection.Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// The outer join keeps an account without a backup, as CreateAccount makes them: it reads as no
// backup and not restored. Empty means that the id itself is unknown.
std::optional<AccountState> SqliteStore::FindAccount(std::string_view id) {
  Lease connection(*this);
  Query query(*connection,
              "SELECT a.password_hash, b.account_id IS NOT NULL, coalesce(b.restored, 0) "
              "FROM accounts a LEFT JOIN backups b ON b.account_id = a.id WHERE a.id = ?1");
  query.Text(id);
  if (!query.Step()) return std::nullopt;
  return AccountState{query.ColumnBytes(0), query.ColumnInt(1) != 0, query.ColumnInt(2) != 0};
}

// Account and first backup appear together or not at all, so a failed second insert does not leave
// the id taken.
bool SqliteStore::CreateAccountWithBackup(std::string_view id, std::string_view passwordHash,
                                          std::string_view document, std::int64_t nowMs) {
  Lease connection(*this);
  WriteTransaction transaction(*this, *connection);
  {
    Query query(*connection,
                "INSERT INTO accounts (id, password_hash, created_ms) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (id) DO NOTHING");
    query.Text(id).Text(passwordHash).Int(nowMs).Run();
    // The id exists already: its password and backup stay untouched, and the transaction ends
    // without a commit.
    if (query.Changes() == 0) return false;
  }
  Query(*connection,
        "INSERT INTO backups (account_id, document, uploaded_ms) VALUES (?1, ?2, ?3)")
      .Text(id).Blob(document).Int(nowMs).Run();
  transaction.Commit();
  return true;
}

// The caller passes the hash it checked the password against, and the update matches only while
// that hash is still stored. If it was replaced in the meantime, nothing is written and the result
// is false.
bool SqliteStore::PutBackup(std::string_view id, std::string_view expectedHash,
                            std::string_view newHash, std::string_view document,
                            std::int64_t nowMs) {
  Lease connection(*this);
  WriteTransaction transaction(*this, *connection);
  {
    Query query(*connection,
                "UPDATE accounts SET password_hash = CASE WHEN ?3 <> '' THEN ?3 "
                "ELSE password_hash END WHERE id = ?1 AND password_hash = ?2");
    query.Text(id).Text(expectedHash).Text(newHash).Run();
    // An empty newHash keeps the old one, yet the row still counts as changed, so zero means only
    // that the id or the hash did not match.
    if (query.Changes() == 0) return false;
  }
  // A new document starts afresh: served_ms goes back to NULL and restored to 0, so an earlier
  // fetch cannot mark this one as restored.
  Query(*connection,
        "INSERT INTO backups (account_id, document, uploaded_ms, served_ms, restored) "
        "VALUES (?1, ?2, ?3, NULL, 0) ON CONFLICT (account_id) DO UPDATE SET "
        "document = excluded.document, uploaded_ms = excluded.uploaded_ms, served_ms = NULL, "
        "restored = 0")
      .Text(id).Blob(document).Int(nowMs).Run();
  transaction.Commit();
  return true;
}

// A lock ends at until_ms itself: one until 5000 holds at 4999 and no longer at 5000. Prune uses
// the same border.
bool SqliteStore::IsLocked(std::string_view id, std::string_view address, std::int64_t nowMs) {
  Lease connection(*this);
  Query query(*connection,
              "SELECT 1 FROM locks WHERE account_id = ?1 AND address IN (?2, ?3) "
              "AND until_ms > ?4 LIMIT 1");
  query.Text(id).Text(address).Text(kLockWholeId).Int(nowMs);
  return query.Step();
}

// Returns whether this failure reached a limit. Recording and counting share one transaction, so
// failures arriving together are counted one after the other and none is missed. The table has no
// reference to accounts, so failures for an unknown id count as well.
bool SqliteStore::RecordFailure(std::string_view id, std::string_view address, std::int64_t nowMs,
                                const LockoutPolicy& policy) {
  Lease connection(*this);
  WriteTransaction transaction(*this, *connection);
  Query(*connection, "INSERT INTO password_failures (account_id, address, at_ms) VALUES (?1, ?2, ?3)")
      .Text(id).Text(address).Int(nowMs).Run();
  // Without onlyThisAddress an empty address is bound, which makes the first half of the OR true
  // for every row, so all addresses count. The window leaves out its far border: with a window of
  // 1000, at 5000, a failure at 4000 no longer counts.
  auto count = [&](bool onlyThisAddress, std::int64_t windowMs) {
    Query query(*connection,
                "SELECT count(*) FROM password_failures WHERE account_id = ?1 "
                "AND (?2 = '' OR address = ?2) AND at_ms > ?3");
    query.Text(id).Text(onlyThisAddress ? address : std::string_view()).Int(nowMs - windowMs);
    return query.Step() ? query.ColumnInt(0) : 0;
  };
  // A lock can be lengthened but not shortened: if one until 9000 exists, a new one until 8000
  // leaves it as it is.
  auto lock = [&](std::string_view lockAddress, std::int64_t untilMs) {
    Query(*connection,
          "INSERT INTO locks (account_id, address, until_ms) VALUES (?1, ?2, ?3) "
          "ON CONFLICT (account_id, address) DO UPDATE SET until_ms = max(until_ms, excluded.until_ms)")
        .Text(id).Text(lockAddress).Int(untilMs).Run();
  };
  bool locked = false;
  // The failure just inserted is included, so with a limit of 5 the fifth one locks.
  if (count(true, policy.pairWindowMs) >= policy.pairLimit) {
    lock(address, nowMs + policy.pairLockMs);
    locked = true;
  }
  // Tested whatever the first test gave, so one failure can set both locks. It is the one that
  // catches guesses spread over many addresses.
  if (count(false, policy.idWindowMs) >= policy.idLimit) {
    lock(kLockWholeId, nowMs + policy.idLockMs);
    locked = true;
  }
  transaction.Commit();
  return locked;
}

// Adds a row on each call, so an id and address can hold several grants at once, each good for one
// document.
void SqliteStore::GrantFetch(std::string_view id, std::string_view address,
                             std::int64_t expiresMs) {
  Lease connection(*this);
  WriteTransaction transaction(*this, *connection);
  Query(*connection,
        "INSERT INTO fetch_grants (account_id, address, expires_ms) VALUES (?1, ?2, ?3)")
      .Text(id).Text(address).Int(expiresMs).Run();
  transaction.Commit();
}

// Uses up one grant and returns the document, or returns nothing and leaves all as it was. As the
// grant is found and deleted in one write transaction, two requests cannot both use it.
std::optional<std::string> SqliteStore::TakeDocument(std::string_view id, std::string_view address,
                                                     std::int64_t nowMs) {
  Lease connection(*this);
  // Using up a fetch and marking the document served are not backups: this commit does not
  // wait for the disk. It survives a crash of the server (the WAL is written before the
  // answer) and the next synced commit takes it to the disk; only a power cut right after
  // could undo it, reopening a fetch whose minute is long over by the time the machine is
  // back. This is what lets one machine serve thousands of fetches a second.
  (*connection).Exec("PRAGMA synchronous=NORMAL");
  // Declared before the transaction, so it is destroyed after it: SQLite does not change this
  // setting inside a transaction. The Lease is older still, so the connection returns to the pool
  // with full syncing restored, also after an early return or an exception.
  struct Resync {
    Connection& connection;
    ~Resync() { sqlite3_exec(connection.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); }
  } resync{*connection};
  WriteTransaction transaction(*this, *connection);
  std::int64_t grant = 0;
  {
    // The grant that expires first is used first, which leaves the longer-lived ones for later
    // fetches.
    Query query(*connection,
                "SELECT grant_id FROM fetch_grants WHERE account_id = ?1 AND address = ?2 "
                "AND expires_ms > ?3 ORDER BY expires_ms LIMIT 1");
    query.Text(id).Text(address).Int(nowMs);
    if (!query.Step()) return std::nullopt;
    grant = query.ColumnInt(0);
  }
  std::string document;
  {
    Query query(*connection, "SELECT document FROM backups WHERE account_id = ?1");
    query.Text(id);
    // No backup to give: the grant has not been deleted yet, so it stays usable.
    if (!query.Step()) return std::nullopt;
    document = query.ColumnBytes(0);
  }
  Query(*connection, "DELETE FROM fetch_grants WHERE grant_id = ?1").Int(grant).Run();
  Query(*connection, "UPDATE backups SET served_ms = ?2 WHERE account_id = ?1")
      .Text(id).Int(nowMs).Run();
  transaction.Commit();
  return document;
}

// Only a backup served at or after servedSinceMs is marked. One never served, or replaced since,
// has NULL there; the comparison is then not true, and the result is false.
bool SqliteStore::MarkRestored(std::string_view id, std::int64_t servedSinceMs) {
  Lease connection(*this);
  WriteTransaction transaction(*this, *connection);
  Query query(*connection,
              "UPDATE backups SET restored = 1 WHERE account_id = ?1 AND served_ms >= ?2");
  query.Text(id).Int(servedSinceMs).Run();
  const bool marked = query.Changes() > 0;
  transaction.Commit();
  return marked;
}

// Removes only rows that the other methods already ignore, by the same borders, so it may run at
// any time or be late without changing an answer.
void SqliteStore::Prune(std::int64_t nowMs, const LockoutPolicy& policy) {
  Lease connection(*this);
  WriteTransaction transaction(*this, *connection);
  // Both counts read the same rows, so the longer window decides: with windows of 10 and 60
  // minutes, rows are kept for 60.
  const std::int64_t keepFailuresMs = std::max(policy.pairWindowMs, policy.idWindowMs);
  Query(*connection, "DELETE FROM password_failures WHERE at_ms <= ?1")
      .Int(nowMs - keepFailuresMs).Run();
  Query(*connection, "DELETE FROM locks WHERE until_ms <= ?1").Int(nowMs).Run();
  Query(*connection, "DELETE FROM fetch_grants WHERE expires_ms <= ?1").Int(nowMs).Run();
  Query(*connection, "DELETE FROM sessions WHERE expires_ms <= ?1").Int(nowMs).Run();
  // ReportScore must not be given a window longer than this span, or reports that should still
  // count would already be gone.
  Query(*connection, "DELETE FROM score_reports WHERE at_ms <= ?1")
      .Int(nowMs - kScoreReportsKeptMs).Run();
  transaction.Commit();
}

// --- the game service ---

bool SqliteStore::CreateAccount(std::string_view id, std::string_view passwordHash,
                                std::int64_t nowMs) {
  // Creates an account without a backup. An id already taken is left as it is and gives false, so
  // of two sign-ups for one id just one succeeds.
  Lease connection(*this);
  WriteTransaction transaction(*this, *connection);
  Query query(*connection,
              "INSERT INTO accounts (id, password_hash, created_ms) VALUES (?1, ?2, ?3) "
              "ON CONFLICT (id) DO NOTHING");
  query.Text(id).Text(passwordHash).Int(nowMs).Run();
  const bool created = query.Changes() > 0;
  transaction.Commit();
  return created;
}

// The account must exist, as the column references it. A token hash already stored is an error too
// and throws, so a session is never passed on to another account.
void SqliteStore::PutSession(std::string_view tokenHash, std::string_view accountId,
                             std::int64_t nowMs, std::int64_t expiresMs) {
  Lease connection(*this);
  WriteTransaction transaction(*this, *connection);
  Query(*connection,
        "INSERT INTO sessions (token_hash, account_id, created_ms, expires_ms) "
        "VALUES (?1, ?2, ?3, ?4)")
      .Text(tokenHash).Text(accountId).Int(nowMs).Int(expiresMs).Run();
  transaction.Commit();
}

std::optional<std::string> SqliteStore::SessionAccount(std::string_view tokenHash,
                                                       std::int64_t nowMs) {
  Lease connection(*this);
  // An expired session reads like an unknown one, even while its row still waits for Prune.
  Query query(*connection,
              "SELECT account_id FROM sessions WHERE token_hash = ?1 AND expires_ms > ?2");
  query.Text(tokenHash).Int(nowMs);
  if (!query.Step()) return std::nullopt;
  return query.ColumnText(0);
}

// An unknown token deletes nothing and is no error, so signing out twice is harmless.
void SqliteStore::DeleteSession(std::string_view tokenHash) {
  Lease connection(*this);
  WriteTransaction transaction(*this, *connection);
  Query(*connection, "DELETE FROM sessions WHERE token_hash = ?1").Text(tokenHash).Run();
  transaction.Commit();
}

// Keeps the best score per player and board, and with it board_counts, from which ReadBoard works
// out ranks. Both tables must change in the same transaction, or ranks drift away from the scores.
// The limit counts an account's reports over all boards together.
ScoreReport SqliteStore::ReportScore(std::string_view board, std::string_view accountId,
                                     std::int64_t score, std::int64_t nowMs, int limit,
                                     std::int64_t windowMs) {
  Lease connection(*this);
  WriteTransaction transaction(*this, *connection);
  ScoreReport report;
  {
    Query query(*connection,
                "SELECT count(*) FROM score_reports WHERE account_id = ?1 AND at_ms > ?2");
    query.Text(accountId).Int(nowMs - windowMs);
    // With a limit of 30, the report after 30 within the window is refused. A refused report is
    // not recorded, so going on trying does not prolong the wait.
    if (query.Step() && query.ColumnInt(0) >= limit) {
      report.outcome = ScoreReport::Outcome::RateLimited;
    }
  }
  if (report.outcome != ScoreReport::Outcome::RateLimited) {
    Query(*connection, "INSERT INTO score_reports (account_id, at_ms) VALUES (?1, ?2)")
        .Text(accountId).Int(nowMs).Run();
    std::optional<std::int64_t> before;
    {
      Query query(*connection, "SELECT score FROM scores WHERE board = ?1 AND account_id = ?2");
      query.Text(board).Text(accountId);
      if (query.Step()) before = query.ColumnInt(0);
    }
    report.outcome = ScoreReport::Outcome::Kept;
    // An equal score does not count as raised: reported_ms stays, and with it the player's place
    // among those of the same score.
    if (!before || score > *before) {
      report.outcome = ScoreReport::Outcome::Raised;
      Query(*connection,
            "INSERT INTO scores (board, account_id, score, reported_ms) VALUES (?1, ?2, ?3, ?4) "
            "ON CONFLICT (board, account_id) DO UPDATE SET score = excluded.score, "
            "reported_ms = excluded.reported_ms")
          .Text(board).Text(accountId).Int(score).Int(nowMs).Run();
      // Moves the player from the old score to the new one: going from 400 to 450 takes one off
      // the count at 400 and adds one at 450. A first report has nothing to take off. A count that
      // falls to 0 keeps its row, which adds nothing to a sum.
      if (before) {
        Query(*connection,
              "UPDATE board_counts SET players = players - 1 WHERE board = ?1 AND score = ?2")
            .Text(board).Int(*before).Run();
      }
      Query(*connection,
            "INSERT INTO board_counts (board, score, players) VALUES (?1, ?2, 1) "
            "ON CONFLICT (board, score) DO UPDATE SET players = players + 1")
          .Text(board).Int(score).Run();
    }
  }
  {
    // Read back for every outcome, so a refused or lower report also tells the player's best;
    // without any score on the board, best keeps its initial value.
    Query query(*connection, "SELECT score FROM scores WHERE board = ?1 AND account_id = ?2");
    query.Text(board).Text(accountId);
    if (query.Step()) report.best = query.ColumnInt(0);
  }
  // A refused report has written nothing, so its transaction can simply be rolled back.
  if (report.outcome != ScoreReport::Outcome::RateLimited) transaction.Commit();
  return report;
}

// Returns the first places and, if the account has a score on the board, its own place, even when
// that lies far below the list.
BoardView SqliteStore::ReadBoard(std::string_view board, std::string_view accountId, int top) {
  Lease connection(*this);
  BoardView view;
  {
    // Ties go to the earlier report, then to the smaller id. The count of equal scores further
    // down must use the same order, or a player's own rank would differ from the place in this
    // list.
    Query query(*connection,
                "SELECT account_id, score FROM scores WHERE board = ?1 "
                "ORDER BY score DESC, reported_ms, account_id LIMIT ?2");
    query.Text(board).Int(top);
    while (query.Step()) {
      // The rank is the position in the list, counted before the new entry is added: the first
      // gets 0 + 1. Equal scores thus get different ranks.
      view.top.push_back({static_cast<std::int64_t>(view.top.size()) + 1, query.ColumnText(0),
                          query.ColumnInt(1)});
    }
  }
  std::int64_t score = 0, reportedMs = 0;
  {
    Query query(*connection,
                "SELECT score, reported_ms FROM scores WHERE board = ?1 AND account_id = ?2");
    query.Text(board).Text(accountId);
    // Without a score there is no rank to work out: own stays unset and the list is returned
    // alone.
    if (!query.Step()) return view;
    score = query.ColumnInt(0);
    reportedMs = query.ColumnInt(1);
  }
  // The players of better scores, summed from the counts per score, and those of the same
  // score reported earlier (or at the same moment by a smaller id).
  std::int64_t above = 0;
  {
    Query query(*connection,
                "SELECT coalesce(sum(players), 0) FROM board_counts WHERE board = ?1 AND score > ?2");
    query.Text(board).Int(score);
    if (query.Step()) above = query.ColumnInt(0);
  }
  {
    Query query(*connection,
                "SELECT count(*) FROM scores WHERE board = ?1 AND score = ?2 "
                "AND (reported_ms, account_id) < (?3, ?4)");
    query.Text(board).Int(score).Int(reportedMs).Text(accountId);
    if (query.Step()) above += query.ColumnInt(0);
  }
  // With one player at 900, three at 700 and one of those three ahead of this one by time, above
  // is 1 + 1 = 2 and the rank 3.
  view.own = BoardEntry{above + 1, std::string(accountId), score};
  return view;
}

// The save with the longer play time wins, and on a tie the new one does. Against a stored play
// time of 5000, an upload with 4000 changes nothing, while one with 5000 replaces it. The caller
// gets the surviving row either way, so it can see what it lost to.
SaveCommit SqliteStore::CommitSave(std::string_view accountId, const SavedGameRecord& save) {
  Lease connection(*this);
  WriteTransaction transaction(*this, *connection);
  SaveCommit commit;
  Query(*connection,
        "INSERT INTO saved_games (account_id, name, data, play_time_ms, modified_ms, description) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (account_id, name) DO UPDATE SET "
        "data = excluded.data, play_time_ms = excluded.play_time_ms, "
        "modified_ms = excluded.modified_ms, description = excluded.description "
        "WHERE excluded.play_time_ms >= saved_games.play_time_ms")
      .Text(accountId).Text(save.name).Blob(save.data).Int(save.playTimeMs).Int(save.modifiedMs)
      .Text(save.description).Run();
  // Zero when the WHERE of the upsert held the update back; an insert or an update gives 1.
  commit.written = sqlite3_changes((*connection).db) > 0;
  Query query(*connection,
              "SELECT name, play_time_ms, modified_ms, description, length(data) FROM saved_games "
              "WHERE account_id = ?1 AND name = ?2");
  query.Text(accountId).Text(save.name);
  if (query.Step()) {
    // The data field is left empty and only its length is reported, so a large save is not loaded
    // just to confirm it.
    commit.kept = {query.ColumnText(0), {}, query.ColumnInt(1), query.ColumnInt(2),
                   query.ColumnText(3), query.ColumnInt(4)};
  }
  transaction.Commit();
  return commit;
}

// Unlike CommitSave and ListSaves, this one loads the data itself.
std::optional<SavedGameRecord> SqliteStore::ReadSave(std::string_view accountId,
                                                     std::string_view name) {
  Lease connection(*this);
  Query query(*connection,
              "SELECT name, data, play_time_ms, modified_ms, description FROM saved_games "
              "WHERE account_id = ?1 AND name = ?2");
  query.Text(accountId).Text(name);
  if (!query.Step()) return std::nullopt;
  SavedGameRecord save{query.ColumnText(0), query.ColumnBytes(1), query.ColumnInt(2),
                       query.ColumnInt(3), query.ColumnText(4), 0};
  // Taken from the data just read; the 0 above only fills the place until then.
  save.bytes = static_cast<std::int64_t>(save.data.size());
  return save;
}

// Newest first, with the name as tie-break so that the order is stable. The entries carry the size
// of their data but not the data, which ReadSave fetches one at a time.
std::vector<SavedGameRecord> SqliteStore::ListSaves(std::string_view accountId, int limit) {
  Lease connection(*this);
  Query query(*connection,
              "SELECT name, play_time_ms, modified_ms, description, length(data) FROM saved_games "
              "WHERE account_id = ?1 ORDER BY modified_ms DESC, name LIMIT ?2");
  query.Text(accountId).Int(limit);
  std::vector<SavedGameRecord> saves;
  while (query.Step()) {
    saves.push_back({query.ColumnText(0), {}, query.ColumnInt(1), query.ColumnInt(2),
                     query.ColumnText(3), query.ColumnInt(4)});
  }
  return saves;
}

// False when there was no such save; the caller can tell that from a real deletion.
bool SqliteStore::DeleteSave(std::string_view accountId, std::string_view name) {
  Lease connection(*this);
  WriteTransaction transaction(*this, *connection);
  Query query(*connection, "DELETE FROM saved_games WHERE account_id = ?1 AND name = ?2");
  query.Text(accountId).Text(name).Run();
  const bool deleted = query.Changes() > 0;
  transaction.Commit();
  return deleted;
}

// Progress never falls and the first unlock time stays, while the target is taken from the latest
// report. From 7 of 10, a report of 5 of 10 leaves 7 and no unlock; a report of 5 of 6 also leaves
// 7, which now reaches the target and unlocks at nowMs. A later, higher target does not take the
// unlock back.
AchievementRecord SqliteStore::ReportAchievement(std::string_view accountId, std::string_view id,
                                                 std::int64_t progress, std::int64_t target,
                                                 std::int64_t nowMs) {
  Lease connection(*this);
  WriteTransaction transaction(*this, *connection);
  Query(*connection,
        "INSERT INTO achievements (account_id, achievement_id, progress, target, unlocked_ms) "
        "VALUES (?1, ?2, ?3, ?4, CASE WHEN ?3 >= ?4 THEN ?5 END) "
        "ON CONFLICT (account_id, achievement_id) DO UPDATE SET "
        "progress = max(achievements.progress, excluded.progress), target = excluded.target, "
        "unlocked_ms = coalesce(achievements.unlocked_ms, CASE WHEN "
        "max(achievements.progress, excluded.progress) >= excluded.target THEN ?5 END)")
      .Text(accountId).Text(id).Int(progress).Int(target).Int(nowMs).Run();
  // Reads the merged row inside the same transaction, so the answer shows the outcome of this
  // report and not that of a later one.
  Query query(*connection,
              "SELECT achievement_id, progress, target, unlocked_ms FROM achievements "
              "WHERE account_id = ?1 AND achievement_id = ?2");
  query.Text(accountId).Text(id);
  AchievementRecord record;
  if (query.Step()) {
    record = {query.ColumnText(0), query.ColumnInt(1), query.ColumnInt(2), std::nullopt};
    // NULL means not unlocked yet. It has to be told apart here, since ColumnInt would return 0
    // for it, which looks like a time.
    if (!query.ColumnNull(3)) record.unlockedMs = query.ColumnInt(3);
  }
  transaction.Commit();
  return record;
}

// An account without achievements, or an unknown one, gives an empty list.
std::vector<AchievementRecord> SqliteStore::ListAchievements(std::string_view accountId) {
  Lease connection(*this);
  Query query(*connection,
              "SELECT achievement_id, progress, target, unlocked_ms FROM achievements "
              "WHERE account_id = ?1 ORDER BY achievement_id");
  query.Text(accountId);
  std::vector<AchievementRecord> records;
  while (query.Step()) {
    AchievementRecord record{query.ColumnText(0), query.ColumnInt(1), query.ColumnInt(2),
                             std::nullopt};
    if (!query.ColumnNull(3)) record.unlockedMs = query.ColumnInt(3);
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace qmsrv
