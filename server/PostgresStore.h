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
