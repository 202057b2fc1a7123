// Leaderboard reads on a board of 100,000 players, on SQLite and on PostgreSQL: the time the
// server takes to answer one read (the top 10 and the asking player's own rank) over HTTP on
// loopback, and the store's part of it alone. The asking player stands last on the board,
// the case where counting the places above it costs most, and first, for comparison.
//
//   leaderboard_bench [--players N] [--reads N] [--backend sqlite|postgres|both]
//
// Goal: every answer under 10 ms.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/PgCluster.h"
#include "support/TestServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using qmtest::Backend;

constexpr const char* kBoard = "infinitedungeon_b_high_score";

struct Options {
  int players = 100'000;
  int reads = 2000;
  bool sqlite = true;
  bool postgres = true;
};

// The players and their scores, written in one statement (far quicker than 100,000 requests):
// player p_<i> scores (i * 7919) % 5000 + 1, reported at i ms: 5,000 different scores (an
// infinite dungeon's score is its count of correct answers), 20 players tied on each.
std::string FillSql(Backend backend, int players) {
  if (backend == Backend::Sqlite) {
    return fmt::format(
        "BEGIN; WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {0}) "
        "INSERT INTO accounts (id, password_hash, created_ms) SELECT 'p_' || i, 'x', 0 FROM n; "
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {0}) "
        "INSERT INTO scores (board, account_id, score, reported_ms) "
        "SELECT '{1}', 'p_' || i, (i * 7919) % 5000 + 1, i FROM n; "
        "INSERT INTO board_counts SELECT board, score, count(*) FROM scores GROUP BY board, score; "
        "COMMIT; ANALYZE;",
        players - 1, kBoard);
  }
  return fmt::format(
      "INSERT INTO accounts (id, password_hash, created_ms) SELECT 'p_' || i, 'x', 0 "
      "FROM generate_series(0, {0}) AS i; "
      "INSERT INTO scores (board, account_id, score, reported_ms) "
      "SELECT '{1}', 'p_' || i, (i::bigint * 7919) % 5000 + 1, i FROM generate_series(0, {0}) AS "
      "i; "
      "INSERT INTO board_counts SELECT board, score, count(*) FROM scores GROUP BY board, score;",
      players - 1, kBoard);
}

bool Fill(const qmtest::StorePlace& place, int players) {
  const std::string sql = FillSql(place.backend, players);
  if (place.backend == Backend::Sqlite) {
    sqlite3* db = nullptr;
    sqlite3_open((place.folder->Path() / "backups.sqlite3").c_str(), &db);
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok) fmt::print(stderr, "cannot fill the board: {}\n", error ? error : "?");
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
  }
  PGconn* connection = PQconnectdb(place.databaseUrl.c_str());
  PGresult* result = PQexec(connection, sql.c_str());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) fmt::print(stderr, "cannot fill the board: {}\n", PQerrorMessage(connection));
  PQclear(result);
  // As autovacuum leaves a table in service: the index alone answers the counts.
  if (ok) PQclear(PQexec(connection, "VACUUM ANALYZE scores"));
  PQfinish(connection);
  return ok;
}

struct Figures {
  double median, p99, max;
};

Figures Of(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.back()};
}

template <class Read>
Figures Time(int reads, Read read) {
  std::vector<double> ms;
  ms.reserve(reads);
  for (int i = 0; i < reads; ++i) {
    const auto start = Clock::now();
    read();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return Of(std::move(ms));
}

void Print(const char* what, const Figures& f) {
  fmt::print("  {:<44} median {:6.3f} ms   p99 {:6.3f} ms   max {:6.3f} ms{}\n", what, f.median,
             f.p99, f.max, f.p99 < 10 ? "" : "   (over 10 ms)");
}

bool Run(Backend backend, const Options& options) {
  std::string why;
  auto place = qmtest::NewStorePlace(backend, &why);
  if (!place) {
    fmt::print("{}: skipped ({})\n", qmtest::BackendName(backend), why);
    return true;
  }
  qmtest::TestServer server(*place);  // makes the schema
  if (!Fill(*place, options.players)) return false;
  qmtest::GameClient client(server.Port());

  // The asking players: one last on the board (score 0), one first.
  auto signUp = [&](const std::string& id, long long score) {
    const auto created = client.Service("POST", "/service/accounts",
                                        nlohmann::json{{"id", id}, {"password", "pw_1"}}.dump());
    const std::string token = nlohmann::json::parse(created.body).value("token", "");
    client.Service("POST", std::string("/service/boards/") + kBoard + "/scores",
                   nlohmann::json{{"account", id}, {"score", score}}.dump(), token);
    return token;
  };
  const std::string last = signUp("bench_last", 0);
  const std::string first = signUp("bench_first", 1'000'000);

  fmt::print("{}: a board of {} players, {} reads each\n", qmtest::BackendName(backend),
             options.players + 2, options.reads);
  const std::string path = std::string("/service/boards/") + kBoard + "?top=10";
  const auto check = nlohmann::json::parse(client.Service("GET", path, "", last).body);
  fmt::print("  (the last player's rank: {})\n", check["own"].value("rank", 0));
  Print("HTTP read, the asking player last",
        Time(options.reads, [&] { client.Service("GET", path, "", last); }));
  Print("HTTP read, the asking player first",
        Time(options.reads, [&] { client.Service("GET", path, "", first); }));
  Print("store alone, the asking player last",
        Time(options.reads, [&] { server.Store().ReadBoard(kBoard, "bench_last", 10); }));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--players" && i + 1 < argc) {
      options.players = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--reads" && i + 1 < argc) {
      options.reads = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--backend" && i + 1 < argc) {
      const std::string backend = argv[++i];
      options.sqlite = backend == "sqlite" || backend == "both";
      options.postgres = backend == "postgres" || backend == "both";
    } else {
      std::fprintf(stderr,
                   "usage: leaderboard_bench [--players N] [--reads N] "
                   "[--backend sqlite|postgres|both]\n");
      return 2;
    }
  }
  qmtest::PgCluster::UseDurableSettings();
  bool ok = true;
  if (options.sqlite) ok = Run(Backend::Sqlite, options) && ok;
  if (options.postgres) ok = Run(Backend::Postgres, options) && ok;
  return ok ? 0 : 1;
}
