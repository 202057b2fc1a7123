#pragma once
// The server's storage: accounts (one per backup id, holding the password hash), their
// backup documents, failed password checks and the locks they cause, and the short windows
// in which a document may be fetched; for the game service, the sessions of signed-in
// accounts, the leaderboards, the saved games and the achievements. Every operation is one transaction of its own; all
// state lives here, none in a server process, so several processes can share one database.
// Times are wall-clock milliseconds chosen by the caller.
//
// Two back ends: SQLite (one file, the default) and PostgreSQL. Both throw StoreError when
// the database fails; the message names no secret.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qmsrv {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AccountState {
  std::string passwordHash;
  bool hasBackup = false;
  bool restored = false;  // the backup was restored once (cleared by the next upload)
};

// One place on a leaderboard. Ties rank by the earlier report, then by account id.
struct BoardEntry {
  std::int64_t rank = 0;
  std::string accountId;
  std::int64_t score = 0;
};

struct BoardView {
  std::vector<BoardEntry> top;     // best first
  std::optional<BoardEntry> own;   // the asking account's place, when it has a score
};

struct ScoreReport {
  enum class Outcome { Raised, Kept, RateLimited };
  Outcome outcome = Outcome::Kept;
  std::int64_t best = 0;  // the account's best on the board after the report (0: none)
};

// A saved game of the game service. `data` is left empty where only the metadata is read.
struct SavedGameRecord {
  std::string name;
  std::string data;
  std::int64_t playTimeMs = 0;
  std::int64_t modifiedMs = 0;
  std::string description;
  std::int64_t bytes = 0;  // the size of data
};

struct SaveCommit {
  bool written = false;  // false: the stored version has the longer play time and stays
  SavedGameRecord kept;  // the version stored after the commit (without data)
};

struct AchievementRecord {
  std::string id;
  std::int64_t progress = 0;
  std::int64_t target = 0;
  std::optional<std::int64_t> unlockedMs;  // when progress first reached the target
};

// When failed password checks lock an id.
struct LockoutPolicy {
  int pairLimit = 5;                    // failures of one id from one address ...
  std::int64_t pairWindowMs = 600'000;  // ... within this time ...
  std::int64_t pairLockMs = 600'000;    // ... lock that pair for this long
  int idLimit = 50;                     // failures of one id from any addresses ...
  std::int64_t idWindowMs = 3'600'000;  // ... within this time ...
  std::int64_t idLockMs = 3'600'000;    // ... lock the id for this long
};

class Store {
 public:
  virtual ~Store() = default;

  // What the server logs about its storage at start: the kind and the place, no secret.
  virtual std::string Describe() const = 0;

  // The account of an id, or nullopt when there is none.
  virtual std::optional<AccountState> FindAccount(std::string_view id) = 0;
  // Creates an account with its first backup. False (and nothing written) when the id has
  // an account already, e.g. created by a concurrent request.
  virtual bool CreateAccountWithBackup(std::string_view id, std::string_view passwordHash,
                                       std::string_view document, std::int64_t nowMs) = 0;
  // Stores the backup of an existing account (replacing any earlier one, clearing its
  // restored and served marks) if the account's hash is still expectedHash; newHash, when
  // not empty, replaces the stored hash (a rehash at the current cost). False when the
  // account is gone or its hash changed since the caller checked it.
  virtual bool PutBackup(std::string_view id, std::string_view expectedHash,
                         std::string_view newHash, std::string_view document,
                         std::int64_t nowMs) = 0;

  // Whether password checks of the id from the address are locked at nowMs.
  virtual bool IsLocked(std::string_view id, std::string_view address, std::int64_t nowMs) = 0;
  // Counts a failed password check and sets the locks the policy calls for. Returns
  // whether the pair is locked after it.
  virtual bool RecordFailure(std::string_view id, std::string_view address, std::int64_t nowMs,
                             const LockoutPolicy& policy) = 0;

  // Opens one fetch of the id's document for the address, until expiresMs.
  virtual void GrantFetch(std::string_view id, std::string_view address,
                          std::int64_t expiresMs) = 0;
  // Uses up one open fetch of the id for the address and returns the document, marking it
  // served at nowMs; nullopt (nothing changed) when no fetch is open or there is no backup.
  virtual std::optional<std::string> TakeDocument(std::string_view id, std::string_view address,
                                                  std::int64_t nowMs) = 0;
  // Marks the id's backup restored if its document was served at or after servedSinceMs.
  virtual bool MarkRestored(std::string_view id, std::int64_t servedSinceMs) = 0;

  // Deletes failures, locks, fetch windows, ended sessions and counted score reports that
  // can no longer matter at nowMs.
  virtual void Prune(std::int64_t nowMs, const LockoutPolicy& policy) = 0;

  // --- the game service ---

  // Creates an account without a backup. False (nothing written) when the id has one.
  virtual bool CreateAccount(std::string_view id, std::string_view passwordHash,
                             std::int64_t nowMs) = 0;
  // Sessions are kept by the hash of their token, never the token itself.
  virtual void PutSession(std::string_view tokenHash, std::string_view accountId,
                          std::int64_t nowMs, std::int64_t expiresMs) = 0;
  // The account of a session that has not ended at nowMs.
  virtual std::optional<std::string> SessionAccount(std::string_view tokenHash,
                                                    std::int64_t nowMs) = 0;
  virtual void DeleteSession(std::string_view tokenHash) = 0;

  // Counts a score report of the account and keeps its best on the board: a lower or equal
  // score changes nothing (so the earlier report of a tied score keeps its place). Refused,
  // nothing written, when the account already reported `limit` scores within windowMs.
  virtual ScoreReport ReportScore(std::string_view board, std::string_view accountId,
                                  std::int64_t score, std::int64_t nowMs, int limit,
                                  std::int64_t windowMs) = 0;
  // The first `top` places of the board and the place of accountId.
  virtual BoardView ReadBoard(std::string_view board, std::string_view accountId, int top) = 0;

  // Stores the saved game unless a stored version of the same name has a longer play time.
  virtual SaveCommit CommitSave(std::string_view accountId, const SavedGameRecord& save) = 0;
  virtual std::optional<SavedGameRecord> ReadSave(std::string_view accountId,
                                                  std::string_view name) = 0;
  // The account's saved games without their data, the last modified first.
  virtual std::vector<SavedGameRecord> ListSaves(std::string_view accountId, int limit) = 0;
  virtual bool DeleteSave(std::string_view accountId, std::string_view name) = 0;

  // Keeps the highest progress reported for the achievement and when it reached its target.
  virtual AchievementRecord ReportAchievement(std::string_view accountId, std::string_view id,
                                              std::int64_t progress, std::int64_t target,
                                              std::int64_t nowMs) = 0;
  virtual std::vector<AchievementRecord> ListAchievements(std::string_view accountId) = 0;
};

// Counted score reports are kept this long (longer than any rate window) before Prune.
inline constexpr std::int64_t kScoreReportsKeptMs = 3'600'000;

struct StoreSettings {
  std::string sqliteFile;   // used when databaseUrl is empty
  std::string databaseUrl;  // a PostgreSQL connection URL or key=value string
  int connections = 8;      // connections kept open (one per request thread is enough)
};

// Opens (creating or upgrading the schema) the store the settings name. Throws StoreError.
std::unique_ptr<Store> OpenStore(const StoreSettings& settings);

}  // namespace qmsrv
