// quillmoor-backup-server: the web backup service the game's backup scene talks to.
#include <fmt/format.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "server/BackupService.h"
#include "server/HttpFront.h"
#include "server/PasswordHasher.h"
#include "server/ServerConfig.h"
#include "server/Store.h"

namespace {

// Reads the command line and configuration, builds the store, the password hasher and the services
// on top of them, then serves HTTP on the main thread until a signal ends it. Two helper threads
// run beside it: one waits for SIGTERM or SIGINT and calls Stop on the front, the other prunes the
// service periodically. They share the `stopping` flag with the main thread, which sets it once
// serving has ended and then joins them both.
constexpr const char* kUsage = R"(Usage: quillmoor-backup-server [--config FILE]
       quillmoor-backup-server --help

Serves Quillmoor's web backup: uploads of save documents under an id and password,
id checks, document downloads and restore reports, over HTTP; and the game service on
the same accounts: sign-in, leaderboards, saved games and achievements.

  --config FILE   read the configuration (TOML; see server.toml.sample); without it
                  every setting keeps its default
  --help          print this help and exit

Storage is an SQLite file in the data folder unless [storage] database_url names a
PostgreSQL database. One line per request goes to standard error. SIGTERM or SIGINT stop
the server once the requests in progress are answered.

Exit status: 0 stopped by a signal, 1 the server could not start or failed, 2 the command
line or the configuration is malformed.
)";

std::mutex gLogMutex;

// The services, the HTTP front and the helper threads share this function, so the mutex keeps
// text, line break and flush of one line together. Writing by length matters because a string_view
// need not end in a zero byte.
void LogLine(std::string_view line) {
  std::lock_guard lock(gLogMutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void Say(std::string_view text) { LogLine(fmt::format("quillmoor-backup-server: {}", text)); }

}  // namespace

int main(int argc, char** argv) {
  std::string configPath;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // A --config that comes last has no value to take, so it falls to the refusal below and exits
    // with 2.
    if (argument == "--config" && i + 1 < argc) {
      configPath = argv[++i];
    } else {
      std::fprintf(stderr, "quillmoor-backup-server: unknown argument '%s'\n%s", argv[i], kUsage);
      return 2;
    }
  }

  qmsrv::ServerConfig config;
  try {
    config = configPath.empty() ? qmsrv::DefaultConfig() : qmsrv::LoadConfig(configPath);
  } catch (const std::exception& error) {
    Say(fmt::format("configuration: {}", error.what()));
    return 2;
  }

  // Signals are taken by one thread (below); every other thread inherits the blocked mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // Blocked before the objects and threads below are created: a thread started earlier would keep
  // the signals unblocked, and SIGTERM could then kill the process instead of waiting for
  // sigtimedwait.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed now returns an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);

  try {
    if (config.store.databaseUrl.empty()) {
      std::filesystem::create_directories(config.dataDir);
      ::chmod(config.dataDir.c_str(), 0700);
    }
    // Construction order matters: the services and the front receive references to what is built
    // before them, and locals are destroyed in reverse, so the front goes first and the store
    // last.
    auto store = qmsrv::OpenStore(config.store);
    qmsrv::PasswordHasher hasher(config.hashWorkers, config.Cost(),
                                 std::chrono::seconds(config.hashQueueWaitSeconds));
    qmsrv::SystemClock clock;
    qmsrv::BackupService service(*store, hasher, clock, config.service, LogLine);
    qmsrv::GameService game(*store, hasher, clock, config.gameService, LogLine);
    qmsrv::HttpFront front(service, config.gameServiceEnabled ? &game : nullptr, config.http,
                           LogLine);
    const int port = front.Bind();

    if (config.testFastHashes) {
      Say("WARNING: [passwords] test_fast_hashes is on: password hashes are weak (tests only)");
    }
    Say(fmt::format("listening on http://{}:{}{} ({}, {} hashing workers)", config.http.host,
                    port, qmsrv::HttpFront::NormalBasePath(config.http.basePath),
                    store->Describe(), hasher.Workers()));

    std::atomic<bool> stopping = false;
    std::mutex waitMutex;
    std::condition_variable wake;
    std::thread signals([&] {
      const timespec tick{0, 200'000'000};
      while (!stopping) {
        // Wakes after 0.2 s (200,000,000 ns) without a signal, so the loop sees `stopping` even
        // when serving ended for another reason.
        const int signal = sigtimedwait(&stopSignals, nullptr, &tick);
        if (signal == SIGTERM || signal == SIGINT) {
          Say("stopping: answering the requests in progress");
          front.Stop();
          return;
        }
      }
    });
    // Old failures, ended locks and fetch windows are cleared every few minutes.
    std::thread cleanup([&] {
      std::unique_lock lock(waitMutex);
      while (!stopping) {
        // Pruning runs without the mutex, so the main thread need not wait for it to set
        // `stopping`.
        lock.unlock();
        service.Prune();
        lock.lock();
        wake.wait_for(lock, std::chrono::minutes(5), [&] { return stopping.load(); });
      }
    });

    front.Run();
    {
      // The flag changes under the mutex so that it cannot slip in between the cleanup thread's
      // test and its sleep; the notification would then be missed and the join could take five
      // minutes.
      std::lock_guard lock(waitMutex);
      stopping = true;
    }
    wake.notify_all();
    signals.join();
    cleanup.join();
    Say("stopped");
    return 0;
  } catch (const std::exception& error) {
    Say(error.what());
    return 1;
  }
}
