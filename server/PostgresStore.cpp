/*
 * Keeps accounts, backups, lockouts, sessions, scores, saves and achievements in PostgreSQL
 * through a fixed pool of connections. The constructor opens one connection and brings the schema
 * up to date; the other slots start as null and connect on first use. The operations pass a
 * callback to WithConnection, which lends it a connection, runs it a second time if the connection
 * broke, and turns database errors into StoreError. Because of that second run, callbacks reset or
 * overwrite the results they capture. A transaction left without commit rolls back, and several
 * methods return early to get just that.
 */
#include "server/PostgresStore.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <fmt/format.h>

namespace qmsrv {

namespace {

// Stands in the address column of locks for a lock on the id from whatever address. RecordFailure
// writes it and IsLocked looks for it beside the caller's own address.
constexpr const char* kLockWholeId = "*";
// Taken while the schema is created or upgraded, so server processes starting together do
// not race ("QMBK").
constexpr long long kMigrationLockKey = 0x514d424b;

// Entry n takes the schema from version n to n + 1, and the database stores only the number of
// entries applied. New steps therefore go at the end: a change to an earlier entry would not reach
// databases already past it.
const char* const kMigrations[] = {
    R"sql(
    CREATE TABLE accounts (
      id            TEXT PRIMARY KEY,
      password_hash TEXT NOT NULL,
      created_ms    BIGINT NOT NULL
    );
    CREATE TABLE backups (
      account_id  TEXT PRIMARY KEY REFERENCES accounts(id),
      document    BYTEA NOT NULL,
      uploaded_ms BIGINT NOT NULL,
      served_ms   BIGINT,
      restored    BOOLEAN NOT NULL DEFAULT FALSE
    );
    CREATE TABLE password_failures (
      account_id TEXT NOT NULL,
      address    TEXT NOT NULL,
      at_ms      BIGINT NOT NULL
    );
    CREATE INDEX password_failures_by_account ON password_failures(account_id, address, at_ms);
    CREATE INDEX password_failures_by_time ON password_failures(at_ms);
    CREATE TABLE locks (
      account_id TEXT NOT NULL,
      address    TEXT NOT NULL,
      until_ms   BIGINT NOT NULL,
      PRIMARY KEY (account_id, address)
    );
    CREATE TABLE fetch_grants (
      grant_id   BIGSERIAL PRIMARY KEY,
      account_id TEXT NOT NULL,
      address    TEXT NOT NULL,
      expires_ms BIGINT NOT NULL
    );
    CREATE INDEX fetch_grants_by_account ON fetch_grants(account_id, address, expires_ms);
    CREATE INDEX fetch_grants_by_time ON fetch_grants(expires_ms);
    )sql",
    // The game service: sessions, leaderboards, saved games, achievements.
    R"sql(
    CREATE TABLE sessions (
      token_hash TEXT PRIMARY KEY,
      account_id TEXT NOT NULL REFERENCES accounts(id),
      created_ms BIGINT NOT NULL,
      expires_ms BIGINT NOT NULL
    );
    CREATE INDEX sessions_by_time ON sessions(expires_ms);
    CREATE TABLE scores (
      board       TEXT NOT NULL,
      account_id  TEXT NOT NULL REFERENCES accounts(id),
      score       BIGINT NOT NULL,
      reported_ms BIGINT NOT NULL,
      PRIMARY KEY (board, account_id)
    );
    CREATE INDEX scores_by_rank ON scores(board, score DESC, reported_ms, account_id);
    -- How many players hold each score of a board: a rank sums these instead of counting
    -- every player above.
    CREATE TABLE board_counts (
      board   TEXT NOT NULL,
      score   BIGINT NOT NULL,
      players BIGINT NOT NULL,
      PRIMARY KEY (board, score)
    );
    CREATE TABLE score_reports (
      account_id TEXT NOT NULL,
      at_ms      BIGINT NOT NULL
    );
    CREATE INDEX score_reports_by_account ON score_reports(account_id, at_ms);
    CREATE INDEX score_reports_by_time ON score_reports(at_ms);
    CREATE TABLE saved_games (
      account_id   TEXT NOT NULL REFERENCES accounts(id),
      name         TEXT NOT NULL,
      data         BYTEA NOT NULL,
      play_time_ms BIGINT NOT NULL,
      modified_ms  BIGINT NOT NULL,
      description  TEXT NOT NULL,
      PRIMARY KEY (account_id, name)
    );
    CREATE TABLE achievements (
      account_id     TEXT NOT NULL REFERENCES accounts(id),
      achievement_id TEXT NOT NULL,
      progress       BIGINT NOT NULL,
      target         BIGINT NOT NULL,
      unlocked_ms    BIGINT,
      PRIMARY KEY (account_id, achievement_id)
    );
    )sql",
};

// Prepared once per connection.
const std::pair<const char*, const char*> kStatements[] = {
    {"find_account",
     "SELECT a.password_hash, b.account_id IS NOT NULL, coalesce(b.restored, FALSE) "
     "FROM accounts a LEFT JOIN backups b ON b.account_id = a.id WHERE a.id = $1"},
    {"create_account",
     "INSERT INTO accounts (id, password_hash, created_ms) VALUES ($1, $2, $3) "
     "ON CONFLICT (id) DO NOTHING"},
    {"insert_backup", "INSERT INTO backups (account_id, document, uploaded_ms) VALUES ($1, $2, $3)"},
    {"update_hash",
     "UPDATE accounts SET password_hash = CASE WHEN $3 <> '' THEN $3 ELSE password_hash END "
     "WHERE id = $1 AND password_hash = $2"},
    {"put_backup",
     "INSERT INTO backups (account_id, document, uploaded_ms, served_ms, restored) "
     "VALUES ($1, $2, $3, NULL, FALSE) ON CONFLICT (account_id) DO UPDATE SET "
     "document = excluded.document, uploaded_ms = excluded.uploaded_ms, served_ms = NULL, "
     "restored = FALSE"},
    {"is_locked",
     "SELECT 1 FROM locks WHERE account_id = $1 AND address IN ($2, $3) AND until_ms > $4 "
     "LIMIT 1"},
    {"lock_account_row", "SELECT 1 FROM accounts WHERE id = $1 FOR UPDATE"},
    {"insert_failure",
     "INSERT INTO password_failures (account_id, address, at_ms) VALUES ($1, $2, $3)"},
    {"count_failures",
     "SELECT count(*) FROM password_failures WHERE account_id = $1 "
     "AND ($2 = '' OR address = $2) AND at_ms > $3"},
    {"lock",
     "INSERT INTO locks (account_id, address, until_ms) VALUES ($1, $2, $3) "
     "ON CONFLICT (account_id, address) DO UPDATE SET "
     "until_ms = greatest(locks.until_ms, excluded.until_ms)"},
    {"grant_fetch",
     "INSERT INTO fetch_grants (account_id, address, expires_ms) VALUES ($1, $2, $3)"},
    {"take_grant",
     "DELETE FROM fetch_grants WHERE grant_id = (SELECT grant_id FROM fetch_grants "
     "WHERE account_id = $1 AND address = $2 AND expires_ms > $3 ORDER BY expires_ms LIMIT 1 "
     "FOR UPDATE SKIP LOCKED) RETURNING grant_id"},
    {"serve_document",
     "UPDATE backups SET served_ms = $2 WHERE account_id = $1 RETURNING document"},
    {"mark_restored",
     "UPDATE backups SET restored = TRUE WHERE account_id = $1 AND served_ms >= $2"},
    {"prune_failures", "DELETE FROM password_failures WHERE at_ms <= $1"},
    {"prune_locks", "DELETE FROM locks WHERE until_ms <= $1"},
    {"prune_grants", "DELETE FROM fetch_grants WHERE expires_ms <= $1"},
    {"prune_sessions", "DELETE FROM sessions WHERE expires_ms <= $1"},
    {"prune_score_reports", "DELETE FROM score_reports WHERE at_ms <= $1"},
    {"put_session",
     "INSERT INTO sessions (token_hash, account_id, created_ms, expires_ms) VALUES ($1, $2, $3, $4)"},
    {"session_account",
     "SELECT account_id FROM sessions WHERE token_hash = $1 AND expires_ms > $2"},
    {"delete_session", "DELETE FROM sessions WHERE token_hash = $1"},
    {"count_score_reports",
     "SELECT count(*) FROM score_reports WHERE account_id = $1 AND at_ms > $2"},
    {"insert_score_report", "INSERT INTO score_reports (account_id, at_ms) VALUES ($1, $2)"},
    {"raise_score",
     "INSERT INTO scores (board, account_id, score, reported_ms) VALUES ($1, $2, $3, $4) "
     "ON CONFLICT (board, account_id) DO UPDATE SET score = excluded.score, "
     "reported_ms = excluded.reported_ms"},
    {"count_less",
     "UPDATE board_counts SET players = players - 1 WHERE board = $1 AND score = $2"},
    {"count_more",
     "INSERT INTO board_counts (board, score, players) VALUES ($1, $2, 1) "
     "ON CONFLICT (board, score) DO UPDATE SET players = board_counts.players + 1"},
    {"own_score", "SELECT score, reported_ms FROM scores WHERE board = $1 AND account_id = $2"},
    {"board_top",
     "SELECT account_id, score FROM scores WHERE board = $1 "
     "ORDER BY score DESC, reported_ms, account_id LIMIT $2"},
    {"count_above",
     "SELECT coalesce(sum(players), 0)::BIGINT FROM board_counts WHERE board = $1 AND score > $2"},
    {"count_tied_before",
     "SELECT count(*) FROM scores WHERE board = $1 AND score = $2 "
     "AND (reported_ms, account_id) < ($3, $4)"},
    {"commit_save",
     "INSERT INTO saved_games (account_id, name, data, play_time_ms, modified_ms, description) "
     "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (account_id, name) DO UPDATE SET "
     "data = excluded.data, play_time_ms = excluded.play_time_ms, "
     "modified_ms = excluded.modified_ms, description = excluded.description "
     "WHERE excluded.play_time_ms >= saved_games.play_time_ms"},
    {"save_meta",
     "SELECT name, play_time_ms, modified_ms, description, length(data) FROM saved_games "
     "WHERE account_id = $1 AND name = $2"},
    {"read_save",
     "SELECT name, data, play_time_ms, modified_ms, description FROM saved_games "
     "WHERE account_id = $1 AND name = $2"},
    {"list_saves",
     "SELECT name, play_time_ms, modified_ms, description, length(data) FROM saved_games "
     "WHERE account_id = $1 ORDER BY modified_ms DESC, name LIMIT $2"},
    {"delete_save", "DELETE FROM saved_games WHERE account_id = $1 AND name = $2"},
    {"report_achievement",
     "INSERT INTO achievements (account_id, achievement_id, progress, target, unlocked_ms) "
     "VALUES ($1, $2, $3::BIGINT, $4::BIGINT, "
     "CASE WHEN $3::BIGINT >= $4::BIGINT THEN $5::BIGINT END) "
     "ON CONFLICT (account_id, achievement_id) DO UPDATE SET "
     "progress = greatest(achievements.progress, excluded.progress), target = excluded.target, "
     "unlocked_ms = coalesce(achievements.unlocked_ms, CASE WHEN "
     "greatest(achievements.progress, excluded.progress) >= excluded.target THEN $5::BIGINT END) "
     "RETURNING achievement_id, progress, target, unlocked_ms"},
    {"list_achievements",
     "SELECT achievement_id, progress, target, unlocked_ms FROM achievements "
     "WHERE account_id = $1 ORDER BY achievement_id"},
};

// The copy lives until the end of the calling expression, so it outlasts the exec_prepared call it
// is passed to.
std::string S(std::string_view text) { return std::string(text); }
// Marks the parameter as binary, so that document and save bytes, zero bytes included, reach the
// BYTEA columns unchanged.
pqxx::binarystring Bytes(std::string_view bytes) {
  return pqxx::binarystring(bytes.data(), bytes.size());
}
// Gives integer parameters the one type long long, also on platforms where int64_t is long.
long long I(std::int64_t value) { return value; }

}  // namespace

// Constructing it opens the connection, and a failure to connect throws. The pool holds these by
// pointer so that a slot can exist without an open connection.
struct PostgresStore::Connection {
  explicit Connection(const std::string& url) : db(url) {}
  pqxx::connection db;
};

// A bad URL or a failed migration throws here rather than at the first request. With connections =
// 4 the pool gets one open connection and three nulls; zero or a negative number still gives one
// slot, without which WithConnection would wait forever.
PostgresStore::PostgresStore(std::string url, int connections) : _url(std::move(url)) {
  auto first = Connect();
  Migrate(*first);
  _idle.push_back(std::move(first));
  for (int i = 1; i < std::max(1, connections); ++i) _idle.push_back(nullptr);
}

PostgresStore::~PostgresStore() = default;

std::string PostgresStore::Describe() const {
  // The URL may hold a password: name only the kind.
  return "PostgreSQL database";
}

std::unique_ptr<PostgresStore::Connection> PostgresStore::Connect() const {
  // Failures to connect or to prepare both become StoreError, which WithConnection passes on
  // without another attempt.
  try {
    auto connection = std::make_unique<Connection>(_url);
    for (const auto& [name, sql] : kStatements) connection->db.prepare(name, sql);
    return connection;
  } catch (const std::exception& error) {
    throw StoreError(fmt::format("PostgreSQL: cannot connect: {}", error.what()));
  }
}

// Runs wholly in one transaction: PostgreSQL rolls back table creation too, so a step that fails
// leaves the old schema and the old version number together.
void PostgresStore::Migrate(Connection& connection) {
  try {
    pqxx::work work(connection.db);
    // Comes before the version is read, so a second process waits here and then sees the version
    // the first one committed. The lock ends with the transaction, by commit or rollback.
    work.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kMigrationLockKey) + ")");
    work.exec("CREATE TABLE IF NOT EXISTS quillmoor_schema (version INTEGER NOT NULL)");
    auto rows = work.exec("SELECT version FROM quillmoor_schema");
    int version = 0;
    // No row means a new database: it starts at version 0, and the row inserted here is what the
    // UPDATE below changes.
    if (rows.empty()) {
      work.exec("INSERT INTO quillmoor_schema (version) VALUES (0)");
    } else {
      version = rows[0][0].as<int>();
    }
    const int latest = static_cast<int>(std::size(kMigrations));
    // With two migrations known here, a database at version 3 has tables this code does not know,
    // so the server refuses to run on it.
    if (version > latest) {
      throw StoreError(fmt::format(
          "the database was written by a newer version of this server (schema {})", version));
    }
    // A new database at version 0 runs both entries; one at version 1 runs only kMigrations[1];
    // one at version 2 runs none.
    for (int step = version; step < latest; ++step) work.exec(kMigrations[step]);
    work.exec("UPDATE quillmoor_schema SET version = " + std::to_string(latest));
    work.commit();
  } catch (const StoreError&) {
    // Passes the version error on with its own message instead of reporting it as a failed setup.
    throw;
  } catch (const std::exception& error) {
    throw StoreError(fmt::format("PostgreSQL: cannot set up the schema: {}", error.what()));
  }
}

// Lends one pooled connection to work and blocks, without a time limit, until a slot is free. The
// work may run twice, so it must not add to results left by a first run. It must not call
// WithConnection itself either: with a single slot the inner call would wait for the one its own
// caller holds.
void PostgresStore::WithConnection(const std::function<void(Connection&)>& work) {
  std::unique_ptr<Connection> connection;
  {
    std::unique_lock lock(_poolMutex);
    // An empty pool means that the slots are all lent out. A null entry still counts as a free
    // slot, so the test is on the list and not on the pointer.
    _returned.wait(lock, [&] { return !_idle.empty(); });
    // Slots are taken from the same end they are returned to, so a connection just used is the
    // first to be used again and untouched null slots need not be opened under light load.
    connection = std::move(_idle.back());
    _idle.pop_back();
  }
  // The connection goes back to the pool whatever happens (null when it has to be made anew).
  struct GiveBack {
    // Refers to the local pointer instead of owning it, so the destructor returns whatever is
    // there at the end: the same connection, a replacement or null. Being declared after that
    // pointer, it is destroyed first, while the pointer is still valid.
    PostgresStore& store;
    std::unique_ptr<Connection>& connection;
    ~GiveBack() {
      {
        std::lock_guard lock(store._poolMutex);
        store._idle.push_back(std::move(connection));
      }
      store._returned.notify_one();
    }
  } giveBack{*this, connection};

  // Makes at most two attempts: only a broken connection on the first one comes round again, and
  // the other paths return or throw.
  for (int attempt = 0;; ++attempt) {
    try {
      // Opens a slot that is null or was found closed. A failure here leaves as StoreError, so an
      // unreachable database is not tried twice by one call.
      if (!connection || !connection->db.is_open()) connection = Connect();
      work(*connection);
      return;
    } catch (const pqxx::in_doubt_error& error) {
      // The connection was lost during commit, so the changes may or may not be stored. Running
      // the work again could apply them twice, for example counting one password failure as two,
      // so the caller gets the error instead.
      connection.reset();
      throw StoreError(fmt::format("PostgreSQL: commit state unknown: {}", error.what()));
    } catch (const pqxx::broken_connection& error) {
      // A pooled connection can have died while idle, after a database restart for instance. The
      // transaction had not been committed, so the work can be repeated on a new connection; a
      // second break is reported.
      connection.reset();
      if (attempt > 0) throw StoreError(fmt::format("PostgreSQL: {}", error.what()));
    } catch (const StoreError&) {
      throw;
    } catch (const std::exception& error) {
      // An ordinary SQL error, such as a violated constraint, leaves the connection usable. The
      // work's transaction was rolled back while the exception unwound, so the connection returns
      // to the pool as it is.
      throw StoreError(fmt::format("PostgreSQL: {}", error.what()));
    }
  }
}

// The outer join still finds an account that has no backup; its two flags then both come back
// false. Only an unknown id gives nullopt.
std::optional<AccountState> PostgresStore::FindAccount(std::string_view id) {
  std::optional<AccountState> account;
  WithConnection([&](Connection& connection) {
    pqxx::nontransaction work(connection.db);
    auto rows = work.exec_prepared("find_account", S(id));
    account.reset();
    if (rows.empty()) return;
    account = AccountState{rows[0][0].as<std::string>(), rows[0][1].as<bool>(),
                           rows[0][2].as<bool>()};
  });
  return account;
}

// Account and backup are stored together or not at all. If the id is taken, ON CONFLICT DO NOTHING
// affects no row, and the method returns false without touching the existing account or its
// backup.
bool PostgresStore::CreateAccountWithBackup(std::string_view id, std::string_view passwordHash,
                                            std::string_view document, std::int64_t nowMs) {
  bool created = false;
  WithConnection([&](Connection& connection) {
    pqxx::work work(connection.db);
    created = work.exec_prepared("create_account", S(id), S(passwordHash), I(nowMs))
                  .affected_rows() > 0;
    if (!created) return;
    work.exec_prepared("insert_backup", S(id), Bytes(document), I(nowMs));
    work.commit();
  });
  return created;
}

// Stores the document only if the account still has expectedHash, the one the caller knew. If
// another request changed the hash in between, or the id is unknown, no row matches and false is
// returned with nothing stored.
bool PostgresStore::PutBackup(std::string_view id, std::string_view expectedHash,
                              std::string_view newHash, std::string_view document,
                              std::int64_t nowMs) {
  bool stored = false;
  WithConnection([&](Connection& connection) {
    pqxx::work work(connection.db);
    // The UPDATE counts a matching row even when its hash stays the same, so this tells whether
    // expectedHash matched, not whether the hash changed.
    stored = work.exec_prepared("update_hash", S(id), S(expectedHash), S(newHash))
                 .affected_rows() > 0;
    if (!stored) return;
    // Replacing a backup also clears served_ms and restored, so MarkRestored cannot succeed for
    // the new document until TakeDocument has served it.
    work.exec_prepared("put_backup", S(id), Bytes(document), I(nowMs));
    work.commit();
  });
  return stored;
}

bool PostgresStore::IsLocked(std::string_view id, std::string_view address, std::int64_t nowMs) {
  bool locked = false;
  WithConnection([&](Connection& connection) {
    pqxx::nontransaction work(connection.db);
    // A lock on this address or on the whole id is enough. The comparison is strict, so a lock
    // until 5000 no longer holds at nowMs = 5000, the moment from which Prune may delete it.
    locked = !work.exec_prepared("is_locked", S(id), S(address), kLockWholeId, I(nowMs)).empty();
  });
  return locked;
}

// Stores one failed password and locks the id for this address, for every address, or both, when a
// limit is reached. The result tells whether this failure set or renewed a lock, not whether an
// older one is in force.
bool PostgresStore::RecordFailure(std::string_view id, std::string_view address,
                                  std::int64_t nowMs, const LockoutPolicy& policy) {
  bool locked = false;
  WithConnection([&](Connection& connection) {
    locked = false;
    pqxx::work work(connection.db);
    // Failures of one id are counted one request at a time, so none goes uncounted.
    work.exec_prepared("lock_account_row", S(id));
    // Inserted before counting, so the counts include this failure: with pairLimit = 5, the fifth
    // failure within the window sets the lock.
    work.exec_prepared("insert_failure", S(id), S(address), I(nowMs));
    // The window is open at its old end: at nowMs = 100000 with windowMs = 60000, a failure at
    // 40001 counts and one at 40000 does not.
    auto count = [&](const std::string& onlyAddress, std::int64_t windowMs) {
      return work.exec_prepared("count_failures", S(id), onlyAddress, I(nowMs - windowMs))[0][0]
          .as<long long>();
    };
    if (count(S(address), policy.pairWindowMs) >= policy.pairLimit) {
      // The statement keeps the later of the old and new end times, so a new failure cannot
      // shorten a lock.
      work.exec_prepared("lock", S(id), S(address), I(nowMs + policy.pairLockMs));
      locked = true;
    }
    // Counts the failures from all addresses together, which catches guesses spread so thinly that
    // no single address reaches pairLimit.
    if (count(std::string(), policy.idWindowMs) >= policy.idLimit) {
      work.exec_prepared("lock", S(id), kLockWholeId, I(nowMs + policy.idLockMs));
      locked = true;
    }
    work.commit();
  });
  return locked;
}

// Each call adds a grant of its own, good for one TakeDocument from the same address before
// expiresMs, which is a point in time and not a duration.
void PostgresStore::GrantFetch(std::string_view id, std::string_view address,
                               std::int64_t expiresMs) {
  WithConnection([&](Connection& connection) {
    pqxx::work work(connection.db);
    work.exec_prepared("grant_fetch", S(id), S(address), I(expiresMs));
    work.commit();
  });
}

// Uses up one grant and returns the document, or nullopt when there is no valid grant or no
// backup. Deleting the grant and stamping served_ms commit together, and MarkRestored later relies
// on that stamp.
std::optional<std::string> PostgresStore::TakeDocument(std::string_view id,
                                                       std::string_view address,
                                                       std::int64_t nowMs) {
  std::optional<std::string> document;
  WithConnection([&](Connection& connection) {
    document.reset();
    pqxx::work work(connection.db);
    // As with SQLite: the fetch's bookkeeping need not wait for the disk (see SqliteStore).
    work.exec("SET LOCAL synchronous_commit TO OFF");
    // Takes the grant that expires first. SKIP LOCKED lets two simultaneous fetches take different
    // grants, and keeps both from using the same one.
    if (work.exec_prepared("take_grant", S(id), S(address), I(nowMs)).empty()) return;
    auto rows = work.exec_prepared("serve_document", S(id), I(nowMs));
    if (rows.empty()) return;  // rolled back: the fetch stays open
    document = pqxx::binarystring(rows[0][0]).str();
    work.commit();
  });
  return document;
}

// Succeeds only if the present backup was served at or after servedSinceMs. A backup not served
// since its upload has a null served_ms, which no comparison matches, so the result is false.
// Marking one that is already restored gives true again.
bool PostgresStore::MarkRestored(std::string_view id, std::int64_t servedSinceMs) {
  bool marked = false;
  WithConnection([&](Connection& connection) {
    pqxx::work work(connection.db);
    marked = work.exec_prepared("mark_restored", S(id), I(servedSinceMs)).affected_rows() > 0;
    work.commit();
  });
  return marked;
}

// Deletes only rows that the queries already ignore: they test for times after a cutoff, and these
// statements delete times up to it. Skipping a run therefore costs space but does not change an
// answer.
void PostgresStore::Prune(std::int64_t nowMs, const LockoutPolicy& policy) {
  WithConnection([&](Connection& connection) {
    pqxx::work work(connection.db);
    // Both limits count from the same table, so the longer window decides. With windows of 10 and
    // 60 minutes, a failure is kept for 60.
    work.exec_prepared("prune_failures",
                       I(nowMs - std::max(policy.pairWindowMs, policy.idWindowMs)));
    work.exec_prepared("prune_locks", I(nowMs));
    work.exec_prepared("prune_grants", I(nowMs));
    work.exec_prepared("prune_sessions", I(nowMs));
    // A windowMs passed to ReportScore must not exceed kScoreReportsKeptMs, or reports that should
    // still count would be deleted here.
    work.exec_prepared("prune_score_reports", I(nowMs - kScoreReportsKeptMs));
    work.commit();
  });
}

// --- the game service ---

bool PostgresStore::CreateAccount(std::string_view id, std::string_view passwordHash,
                                  std::int64_t nowMs) {
  // Unlike CreateAccountWithBackup this leaves the account without a backup, which PutBackup can
  // add later. A taken id gives false and keeps its old hash.
  bool created = false;
  WithConnection([&](Connection& connection) {
    pqxx::work work(connection.db);
    created = work.exec_prepared("create_account", S(id), S(passwordHash), I(nowMs))
                  .affected_rows() > 0;
    work.commit();
  });
  return created;
}

// The account must exist, and the token hash must be new: a repeated one violates the primary key
// and ends in StoreError.
void PostgresStore::PutSession(std::string_view tokenHash, std::string_view accountId,
                               std::int64_t nowMs, std::int64_t expiresMs) {
  WithConnection([&](Connection& connection) {
    pqxx::work work(connection.db);
    work.exec_prepared("put_session", S(tokenHash), S(accountId), I(nowMs), I(expiresMs));
    work.commit();
  });
}

// An expired session counts as absent even while Prune has yet to delete its row. Looking a
// session up does not extend it.
std::optional<std::string> PostgresStore::SessionAccount(std::string_view tokenHash,
                                                         std::int64_t nowMs) {
  std::optional<std::string> account;
  WithConnection([&](Connection& connection) {
    pqxx::nontransaction work(connection.db);
    auto rows = work.exec_prepared("session_account", S(tokenHash), I(nowMs));
    account.reset();
    if (!rows.empty()) account = rows[0][0].as<std::string>();
  });
  return account;
}

// An unknown token hash deletes nothing and is no error, so ending a session twice is harmless.
void PostgresStore::DeleteSession(std::string_view tokenHash) {
  WithConnection([&](Connection& connection) {
    pqxx::work work(connection.db);
    work.exec_prepared("delete_session", S(tokenHash));
    work.commit();
  });
}

// Records a report and keeps the account's best score, changing scores and board_counts in one
// transaction so that the ranks ReadBoard sums agree with the scores. Reports that do not raise
// the score use up the limit too; refused ones do not, as they are not stored.
ScoreReport PostgresStore::ReportScore(std::string_view board, std::string_view accountId,
                                       std::int64_t score, std::int64_t nowMs, int limit,
                                       std::int64_t windowMs) {
  ScoreReport report;
  WithConnection([&](Connection& connection) {
    report = {};
    pqxx::work work(connection.db);
    // Reports of one account are counted one at a time, so none slips past the limit.
    work.exec_prepared("lock_account_row", S(accountId));
    const auto counted =
        work.exec_prepared("count_score_reports", S(accountId), I(nowMs - windowMs))[0][0]
            .as<long long>();
    // The count does not yet include this report: with limit = 10, the tenth in the window is
    // accepted and the eleventh refused.
    if (counted >= limit) {
      report.outcome = ScoreReport::Outcome::RateLimited;
    } else {
      work.exec_prepared("insert_score_report", S(accountId), I(nowMs));
      auto before = work.exec_prepared("own_score", S(board), S(accountId));
      // An equal score does not count as raised, so the older reported_ms stays and the player
      // keeps their place among ties.
      const bool raised = before.empty() || score > before[0][0].as<long long>();
      if (raised) {
        work.exec_prepared("raise_score", S(board), S(accountId), I(score), I(nowMs));
        // Moves the player from one score's count to another's: going from 500 to 700 takes one
        // from 500 and adds one to 700. A first score has no old count to reduce.
        if (!before.empty()) {
          work.exec_prepared("count_less", S(board), before[0][0].as<long long>());
        }
        work.exec_prepared("count_more", S(board), I(score));
      }
      report.outcome = raised ? ScoreReport::Outcome::Raised : ScoreReport::Outcome::Kept;
    }
    // Reads the score back inside the transaction, so it includes a raise just made, and a refused
    // report still learns the best score so far.
    auto rows = work.exec_prepared("own_score", S(board), S(accountId));
    if (!rows.empty()) report.best = rows[0][0].as<long long>();
    if (report.outcome != ScoreReport::Outcome::RateLimited) work.commit();
  });
  return report;
}

// Returns the first places of a board and the account's own place, which is worked out separately
// because it may lie far below the list. An account without a score gets the list alone.
BoardView PostgresStore::ReadBoard(std::string_view board, std::string_view accountId, int top) {
  BoardView view;
  WithConnection([&](Connection& connection) {
    view = {};
    // One snapshot for the list and the own place.
    pqxx::read_transaction work(connection.db);
    for (const auto& row : work.exec_prepared("board_top", S(board), top)) {
      // The rank is taken before the entry is added, so the first row gets 0 + 1 = 1. Tied players
      // get successive ranks, not a shared one.
      view.top.push_back({static_cast<std::int64_t>(view.top.size()) + 1,
                          row[0].as<std::string>(), row[1].as<long long>()});
    }
    auto own = work.exec_prepared("own_score", S(board), S(accountId));
    if (own.empty()) return;
    const long long score = own[0][0].as<long long>();
    const long long reportedMs = own[0][1].as<long long>();
    // Counts the players ahead: higher scores, then equal scores that come earlier by time and
    // account id, the same order board_top uses. With scores 900, 700, 700 and 500, the later of
    // the two at 700 has 1 + 1 ahead and so rank 3.
    const long long above =
        work.exec_prepared("count_above", S(board), score)[0][0].as<long long>() +
        work.exec_prepared("count_tied_before", S(board), score, reportedMs, S(accountId))[0][0]
            .as<long long>();
    view.own = BoardEntry{above + 1, std::string(accountId), score};
  });
  return view;
}

namespace {

// Reads columns by position, so save_meta and list_saves must keep the same column order. The data
// stays empty and the size comes from length(data), which spares sending the whole save.
SavedGameRecord SaveMeta(const pqxx::row& row) {
  return {row[0].as<std::string>(), {}, row[1].as<long long>(), row[2].as<long long>(),
          row[3].as<std::string>(), row[4].as<long long>()};
}

AchievementRecord Achievement(const pqxx::row& row) {
  AchievementRecord record{row[0].as<std::string>(), row[1].as<long long>(),
                           row[2].as<long long>(), std::nullopt};
  // A null unlocked_ms means not yet unlocked and stays nullopt, distinct from a time of 0.
  if (!row[3].is_null()) record.unlockedMs = row[3].as<long long>();
  return record;
}

}  // namespace

// Overwrites a save only if the new one has at least as much play time. With 5000 stored, a save
// at 4000 gives written = false and leaves the row alone, while another at 5000 replaces it. A
// name not yet used is simply inserted.
SaveCommit PostgresStore::CommitSave(std::string_view accountId, const SavedGameRecord& save) {
  SaveCommit commit;
  WithConnection([&](Connection& connection) {
    commit = {};
    pqxx::work work(connection.db);
    commit.written = work.exec_prepared("commit_save", S(accountId), save.name, Bytes(save.data),
                                        I(save.playTimeMs), I(save.modifiedMs), save.description)
                         .affected_rows() > 0;
    // Reads what is stored now, whichever save won, so a caller whose save was refused can see the
    // one that was kept.
    auto rows = work.exec_prepared("save_meta", S(accountId), save.name);
    if (!rows.empty()) commit.kept = SaveMeta(rows[0]);
    work.commit();
  });
  return commit;
}

std::optional<SavedGameRecord> PostgresStore::ReadSave(std::string_view accountId,
                                                       std::string_view name) {
  std::optional<SavedGameRecord> save;
  WithConnection([&](Connection& connection) {
    save.reset();
    pqxx::nontransaction work(connection.db);
    auto rows = work.exec_prepared("read_save", S(accountId), S(name));
    if (rows.empty()) return;
    const auto& row = rows[0];
    save = SavedGameRecord{row[0].as<std::string>(), pqxx::binarystring(row[1]).str(),
                           row[2].as<long long>(), row[3].as<long long>(),
                           row[4].as<std::string>(), 0};
    // This query does not select the length, so the 0 above is replaced by the size of the data
    // received.
    save->bytes = static_cast<std::int64_t>(save->data.size());
  });
  return save;
}

// The newest saves come first, with the name settling equal times, so limit cuts off the oldest.
std::vector<SavedGameRecord> PostgresStore::ListSaves(std::string_view accountId, int limit) {
  std::vector<SavedGameRecord> saves;
  WithConnection([&](Connection& connection) {
    saves.clear();
    pqxx::nontransaction work(connection.db);
    for (const auto& row : work.exec_prepared("list_saves", S(accountId), limit)) {
      saves.push_back(SaveMeta(row));
    }
  });
  return saves;
}

bool PostgresStore::DeleteSave(std::string_view accountId, std::string_view name) {
  bool deleted = false;
  WithConnection([&](Connection& connection) {
    pqxx::work work(connection.db);
    deleted = work.exec_prepared("delete_save", S(accountId), S(name)).affected_rows() > 0;
    work.commit();
  });
  return deleted;
}

// Progress never falls, the target takes the latest value, and the first unlock time is kept. From
// 3 of 10, a report of 10 unlocks at nowMs; a later report of 4 leaves progress at 10 and the time
// unchanged. Raising the target afterwards does not lock it again.
AchievementRecord PostgresStore::ReportAchievement(std::string_view accountId,
                                                   std::string_view id, std::int64_t progress,
                                                   std::int64_t target, std::int64_t nowMs) {
  AchievementRecord record;
  WithConnection([&](Connection& connection) {
    pqxx::work work(connection.db);
    auto rows = work.exec_prepared("report_achievement", S(accountId), S(id), I(progress),
                                   I(target), I(nowMs));
    // The upsert either inserts or updates, without a condition that could skip the row, so
    // RETURNING gives exactly one.
    record = Achievement(rows[0]);
    work.commit();
  });
  return record;
}

std::vector<AchievementRecord> PostgresStore::ListAchievements(std::string_view accountId) {
  std::vector<AchievementRecord> records;
  WithConnection([&](Connection& connection) {
    records.clear();
    pqxx::nontransaction work(connection.db);
    for (const auto& row : work.exec_prepared("list_achievements", S(accountId))) {
      records.push_back(Achievement(row));
    }
  });
  return records;
}

}  // namespace qmsrv
