/*
 * Picks the storage back end: a non-empty databaseUrl selects PostgreSQL and sqliteFile is then
 * ignored; otherwise the SQLite file is opened.
 */
#include "server/Store.h"

#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

namespace qmsrv {

std::unique_ptr<Store> OpenStore(const StoreSettings& settings) {
  if (!settings.databaseUrl.empty()) {
    return std::make_unique<PostgresStore>(settings.databaseUrl, settings.connections);
  }
  return std::make_unique<SqliteStore>(settings.sqliteFile, settings.connections);
}

}  // namespace qmsrv
