// Opening the storage: another program's SQLite file is refused untouched, and the
// PostgreSQL store carries on after its connections were cut (a database restart).
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "server/Store.h"
#include "server/WireFormat.h"
#include "support/TestServer.h"

namespace qmtest {
namespace {

// Binary mode keeps every byte as it is on disk, so two results can be compared for any change.
std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StoreOpening, AnotherProgramsSqliteFileIsRefusedAndLeftUnchanged) {
  TempFolder folder;
  const auto file = folder.Path() / "backups.sqlite3";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')", nullptr,
               nullptr, nullptr);
  // Closed before the snapshot is taken, so this connection writes nothing to the file afterwards.
  sqlite3_close(db);
  const std::string before = Bytes(file);

  qmsrv::StoreSettings settings;
  settings.sqliteFile = file.string();
  // Caught by hand rather than with EXPECT_THROW because the message is checked too. FAIL leaves
  // the test if the store opens.
  try {
    qmsrv::OpenStore(settings);
    FAIL() << "opened another program's database";
  } catch (const qmsrv::StoreError& error) {
    EXPECT_NE(std::string(error.what()).find("is not a database of this server"), std::string::npos)
        << error.what();
  }
  // Compared inside EXPECT_TRUE so that a failure does not print the raw bytes of the file.
  EXPECT_TRUE(Bytes(file) == before) << "the file was changed";

  // A file that is not a database at all is refused the same way.
  std::ofstream(folder.Path() / "text.sqlite3") << "just some text, not a database at all......";
  settings.sqliteFile = (folder.Path() / "text.sqlite3").string();
  const std::string text = Bytes(folder.Path() / "text.sqlite3");
  EXPECT_THROW(qmsrv::OpenStore(settings), qmsrv::StoreError);
  EXPECT_TRUE(Bytes(folder.Path() / "text.sqlite3") == text) << "the file was changed";
}

TEST(StoreOpening, PostgresCarriesOnAfterItsConnectionsWereCut) {
  std::string why;
  auto place = NewStorePlace(Backend::Postgres, &why);
  // With no PostgreSQL place to use, the test is skipped and gives the reason.
  if (!place) GTEST_SKIP() << why;
  TestServer server(*place);
  GameClient game(server.Port());
  // This request makes the store use its database connection before the connections are cut.
  ASSERT_EQ(game.Upload("abc", "pw", "doc").body, qmsrv::answer::kUploaded);

  // A separate connection does the cutting; the query leaves out its own backend, or it would end
  // itself before answering.
  PGconn* admin = PQconnectdb(place->databaseUrl.c_str());
  PGresult* result = PQexec(admin,
                            "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                            "WHERE datname = current_database() AND pid <> pg_backend_pid()");
  EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQerrorMessage(admin);
  // At least one other connection must have been found, or the requests below would prove nothing.
  EXPECT_GE(PQntuples(result), 1);
  PQclear(result);
  PQfinish(admin);

  // The first request after the cut must already succeed, so the client never sees the lost
  // connection.
  EXPECT_EQ(game.CheckId("abc", "pw").body, qmsrv::answer::kDownloadOk);
  EXPECT_EQ(game.Fetch("abc").body, "doc");
  EXPECT_EQ(game.Upload("abc", "pw", "doc 2").body, qmsrv::answer::kUploaded);
}

}  // namespace
}  // namespace qmtest
