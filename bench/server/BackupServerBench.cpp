// Backup server throughput on loopback: the cost of one password hash on its own, the rate
// of document fetches inside their window, and the rate of whole restores (the id check
// with its password hash, then the document fetch), on SQLite and on PostgreSQL.
//
//   server_bench [--seconds S] [--clients N] [--backend sqlite|postgres|both]
//
// Run it on the cores the figures are for, e.g. `taskset -c 0,1 build/bench/server/server_bench`.
// The server runs in this process with its service settings (interactive Argon2id, two
// hashing workers); each client thread keeps one connection, as the game does per request.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <string>
#include <thread>
#include <vector>

#include "server/PasswordHasher.h"
#include "server/WireFormat.h"
#include "support/PgCluster.h"
#include "support/TestServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using qmtest::Backend;

struct Options {
  double seconds = 3;
  int clients = 8;
  bool sqlite = true;
  bool postgres = true;
};

constexpr int kIds = 32;
constexpr int kHashWorkers = 2;

std::string Id(int i) { return fmt::format("bench_{}", i); }

// A document of the real one's size (535 lines of about 50 characters).
std::string Document(int i) {
  std::string text = "<?xml version='1.0' encoding='utf-8'?>\n<rows>\n";
  for (int line = 0; line < 531; ++line) {
    text += fmt::format("<Data Name='Stage_{}' Value='{}' Format='i' />\n", line, i);
  }
  return text + "</rows>";
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Runs body(thread, stop) on n threads for the given time; returns the elapsed seconds.
template <class Body>
double RunFor(int threads, double seconds, Body body) {
  std::atomic<bool> stop = false;
  std::vector<std::thread> running;
  const auto start = Clock::now();
  for (int t = 0; t < threads; ++t) running.emplace_back([&, t] { body(t, stop); });
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& thread : running) thread.join();
  return Seconds(Clock::now() - start);
}

void MeasureHash(const Options& options) {
  qmsrv::PasswordHasher one(1, qmsrv::HashCost::Interactive(), std::chrono::seconds(60));
  const std::string hash = *one.Hash("password_1");
  constexpr int kRounds = 10;
  auto start = Clock::now();
  for (int i = 0; i < kRounds; ++i) one.Verify(hash, "password_1");
  const double perHash = Seconds(Clock::now() - start) / kRounds;

  qmsrv::PasswordHasher pool(kHashWorkers, qmsrv::HashCost::Interactive(), std::chrono::seconds(60));
  std::atomic<int> done = 0;
  const double elapsed = RunFor(options.clients, std::max(1.0, options.seconds / 2),
                                [&](int, std::atomic<bool>& stop) {
                                  while (!stop) {
                                    pool.Verify(hash, "password_1");
                                    ++done;
                                  }
                                });
  const auto cost = qmsrv::HashCost::Interactive();
  fmt::print("password hash (Argon2id, {} MiB, {} passes): {:.1f} ms each on one core; "
             "{} workers: {:.1f} hashes/s\n",
             cost.memLimitBytes >> 20, cost.opsLimit, perHash * 1000, kHashWorkers,
             done / elapsed);
}

// Opens `count` fetch windows spread over the ids, straight in the database (one check each
// would cost a password hash, which is measured apart).
void OpenWindows(const qmtest::StorePlace& place, int count, std::int64_t expiresMs) {
  const std::string sql = fmt::format(
      "INSERT INTO fetch_grants (account_id, address, expires_ms) "
      "SELECT 'bench_' || (i % {}), '127.0.0.1', {} FROM {}",
      kIds, expiresMs,
      place.backend == Backend::Sqlite
          ? fmt::format("(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                        "WHERE i < {}) SELECT i FROM n)",
                        count)
          : fmt::format("generate_series(1, {}) AS i", count));
  if (place.backend == Backend::Sqlite) {
    sqlite3* db = nullptr;
    sqlite3_open((place.folder->Path() / "backups.sqlite3").c_str(), &db);
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      fmt::print(stderr, "cannot open windows: {}\n", error);
    }
    sqlite3_close(db);
  } else {
    PGconn* connection = PQconnectdb(place.databaseUrl.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    if (PQresultStatus(result) != PGRES_COMMAND_OK) {
      fmt::print(stderr, "cannot open windows: {}\n", PQerrorMessage(connection));
    }
    PQclear(result);
    PQfinish(connection);
  }
}

void MeasureBackend(Backend backend, const Options& options) {
  std::string why;
  auto place = qmtest::NewStorePlace(backend, &why);
  if (!place) {
    fmt::print("{}: skipped: {}\n", qmtest::BackendName(backend), why);
    return;
  }
  qmsrv::HttpSettings http;
  qmtest::TestServer server(*place, http, qmtest::TestServer::DefaultService(), kHashWorkers,
                            qmsrv::HashCost::Interactive());
  {
    qmtest::GameClient game(server.Port());
    for (int i = 0; i < kIds; ++i) game.Upload(Id(i), "password_1", Document(i));
  }

  // Document fetches inside their window.
  OpenWindows(*place, 200'000, server.Clock().NowMs() + 3'600'000);
  std::atomic<long> fetched = 0, refused = 0;
  double elapsed = RunFor(options.clients, options.seconds, [&](int t, std::atomic<bool>& stop) {
    qmtest::GameClient game(server.Port());
    for (int n = 0; !stop; ++n) {
      const auto got = game.Fetch(Id((t + n * options.clients) % kIds));
      if (got.status == 200 && got.body.size() > 1000) {
        ++fetched;
      } else {
        ++refused;
      }
    }
  });
  const double fetchRate = fetched / elapsed;

  // Whole restores.
  std::atomic<long> restored = 0, failed = 0;
  elapsed = RunFor(options.clients, options.seconds, [&](int t, std::atomic<bool>& stop) {
    qmtest::GameClient game(server.Port());
    for (int n = 0; !stop; ++n) {
      const auto got = game.Restore(Id((t + n * options.clients) % kIds), "password_1");
      if (got.status == 200 && got.body.size() > 1000) {
        ++restored;
      } else {
        ++failed;
      }
    }
  });
  fmt::print("{}: {:.0f} windowed document fetches/s ({} refused); {:.1f} whole restores/s "
             "({} failed)\n",
             qmtest::BackendName(backend), fetchRate, refused.load(), restored / elapsed,
             failed.load());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--seconds" && i + 1 < argc) {
      options.seconds = std::atof(argv[++i]);
    } else if (argument == "--clients" && i + 1 < argc) {
      options.clients = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--backend" && i + 1 < argc) {
      const std::string_view which = argv[++i];
      options.sqlite = which == "sqlite" || which == "both";
      options.postgres = which == "postgres" || which == "both";
    } else {
      std::fprintf(stderr,
                   "usage: server_bench [--seconds S] [--clients N] [--backend sqlite|postgres|both]\n");
      return 2;
    }
  }
  fmt::print("backup server on loopback: {} client threads, {} s per figure, {} cores online\n",
             options.clients, options.seconds, std::thread::hardware_concurrency());
  qmtest::PgCluster::UseDurableSettings();
  MeasureHash(options);
  if (options.sqlite) MeasureBackend(Backend::Sqlite, options);
  if (options.postgres) MeasureBackend(Backend::Postgres, options);
  return 0;
}
