#pragma once
// The embedded store: one SQLite file in WAL mode with synchronous=FULL (a commit is on disk
// before the answer goes out: a lost commit would be a lost backup); only the bookkeeping of
// a document fetch commits without waiting for the disk (see TakeDocument). Connections are pooled,
// one per request thread at a time, and reads run side by side; writes are taken one at a
// time inside the process, so they never wait on SQLite's busy handler.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Store.h"

struct sqlite3;

namespace qmsrv {

class SqliteStore final : public Store {
 public:
  // Opens or creates the file; refuses a database of another program. Throws StoreError.
  SqliteStore(std::string file, int connections);
  ~SqliteStore() override;

  std::string Describe() const override;
  std::optional<AccountState> FindAccount(std::string_view id) override;
  bool CreateAccountWithBackup(std::string_view id, std::string_view passwordHash,
                               std::string_view document, std::int64_t nowMs) override;
  bool PutBackup(std::string_view id, std::string_view expectedHash, std::string_view newHash,
                 std::string_view document, std::int64_t nowMs) override;
  bool IsLocked(std::string_view id, std::string_view address, std::int64_t nowMs) override;
  bool RecordFailure(std::string_view id, std::string_view address, std::int64_t nowMs,
                     const LockoutPolicy& policy) override;
  void GrantFetch(std::string_view id, std::string_view address, std::int64_t expiresMs) override;
  std::optional<std::string> TakeDocument(std::string_view id, std::string_view address,
                                          std::int64_t nowMs) override;
  bool MarkRestored(std::string_view id, std::int64_t servedSinceMs) override;
  void Prune(std::int64_t nowMs, const LockoutPolicy& policy) override;
  bool CreateAccount(std::string_view id, std::string_view passwordHash,
                     std::int64_t nowMs) override;
  void PutSession(std::string_view tokenHash, std::string_view accountId, std::int64_t nowMs,
                  std::int64_t expiresMs) override;
  std::optional<std::string> SessionAccount(std::string_view tokenHash,
                                            std::int64_t nowMs) override;
  void DeleteSession(std::string_view tokenHash) override;
  ScoreReport ReportScore(std::string_view board, std::string_view accountId, std::int64_t score,
                          std::int64_t nowMs, int limit, std::int64_t windowMs) override;
  BoardView ReadBoard(std::string_view board, std::string_view accountId, int top) override;
  SaveCommit CommitSave(std::string_view accountId, const SavedGameRecord& save) override;
  std::optional<SavedGameRecord> ReadSave(std::string_view accountId,
                                          std::string_view name) override;
  std::vector<SavedGameRecord> ListSaves(std::string_view accountId, int limit) override;
  bool DeleteSave(std::string_view accountId, std::string_view name) override;
  AchievementRecord ReportAchievement(std::string_view accountId, std::string_view id,
                                      std::int64_t progress, std::int64_t target,
                                      std::int64_t nowMs) override;
  std::vector<AchievementRecord> ListAchievements(std::string_view accountId) override;

  struct Connection;

 private:
  class Lease;
  class WriteTransaction;

  std::unique_ptr<Connection> Open() const;
  void Migrate(Connection& connection);

  std::string _file;
  std::mutex _poolMutex;
  std::condition_variable _returned;
  std::vector<std::unique_ptr<Connection>> _idle;
  std::mutex _writeMutex;
};

}  // namespace qmsrv
