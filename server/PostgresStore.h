#pragma once
// The shared store: a PostgreSQL database through libpqxx, for deployments with several
// server processes behind a load balancer. Connections are pooled; a connection that broke
// (the database restarted) is opened anew and the operation tried once more.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Store.h"

namespace qmsrv {

class PostgresStore final : public Store {
 public:
  // Connects and creates or upgrades the schema. Throws StoreError.
  PostgresStore(std::string url, int connections);
  ~PostgresStore() override;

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

 private:
  struct Connection;  // a libpqxx connection with this store's prepared statements

  std::unique_ptr<Connection> Connect() const;
  // Runs work on a pooled connection; retries once on a fresh connection if it broke.
  void WithConnection(const std::function<void(Connection&)>& work);
  void Migrate(Connection& connection);

  std::string _url;
  std::mutex _poolMutex;
  std::condition_variable _returned;
  std::vector<std::unique_ptr<Connection>> _idle;  // null: to be connected when used
};

}  // namespace qmsrv
