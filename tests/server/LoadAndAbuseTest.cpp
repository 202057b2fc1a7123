// The built server under load and abuse on loopback, on each storage back end: many players
// uploading, checking and restoring their own ids for a bounded time, the server killed and
// restarted half-way; and malformed requests and clients that never finish sent beside
// players, who must be served as before, with the server's threads and connections bounded.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fmt/format.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BackendFixture.h"
#include "server/WireFormat.h"
#include "support/ServerProcess.h"

namespace qmtest {
namespace {

using namespace std::chrono_literals;
using qmsrv::answer::kDownloadOk;
using qmsrv::answer::kUploaded;

std::string Document(int player, int version) {
  return fmt::format("<?xml version=\"1.0\"?>\n<rows player=\"{}\" version=\"{}\">{}</rows>\n",
                     player, version, std::string(1500 + player * 7, static_cast<char>('a' + player % 26)));
}

// What a player's document says about whose it is ("" when it is not one).
std::string Owner(const std::string& document) {
  const auto at = document.find("player=\"");
  if (at == std::string::npos) return "";
  return document.substr(at + 8, document.find('"', at + 8) - at - 8);
}

// Entries of a folder of /proc (threads, open files) of a process.
int CountIn(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return -1;
  int count = 0;
  while (const dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
  closedir(dir);
  return count;
}

// A player of the load: its own id; every round uploads a new version, checks the id and
// fetches the document, which must be the version just acknowledged.
struct Player {
  int index = 0;
  std::string id;
  std::atomic<int> sent{0};
  std::atomic<int> acknowledged{0};
};

struct Tally {
  std::atomic<long> requests{0};
  std::atomic<long> unanswered{0};  // no answer: the server was down
  std::mutex mutex;
  std::vector<std::string> faults;
  void Fault(std::string what) {
    std::lock_guard lock(mutex);
    if (faults.size() < 20) faults.push_back(std::move(what));
  }
  size_t Faults() {
    std::lock_guard lock(mutex);
    return faults.size();
  }
};

void Play(Player& player, const std::atomic<int>& port, const std::atomic<bool>& stop,
          Tally& tally) {
  int clientPort = 0;
  std::unique_ptr<GameClient> game;
  const std::string password = "pw_" + std::to_string(player.index);
  while (!stop) {
    if (port != clientPort || !game) {
      clientPort = port;
      game = std::make_unique<GameClient>(clientPort);
    }
    const int version = player.sent + 1;
    player.sent = version;
    const Answer upload = game->Upload(player.id, password, Document(player.index, version));
    ++tally.requests;
    if (upload.status == 0) {
      ++tally.unanswered;
      game.reset();
      std::this_thread::sleep_for(20ms);
      continue;
    }
    if (upload.body != kUploaded) {
      tally.Fault(fmt::format("{}: upload {} answered {} {}", player.id, version, upload.status,
                              upload.body.substr(0, 60)));
      continue;
    }
    player.acknowledged = version;
    const Answer check = game->CheckId(player.id, password);
    ++tally.requests;
    if (check.status == 0) {
      ++tally.unanswered;
      game.reset();
      continue;
    }
    if (check.body != kDownloadOk) {
      tally.Fault(fmt::format("{}: check answered {} {}", player.id, check.status, check.body));
      continue;
    }
    const Answer fetched = game->Fetch(player.id);
    ++tally.requests;
    if (fetched.status == 0) {
      ++tally.unanswered;
      game.reset();
      continue;
    }
    if (fetched.body != Document(player.index, version)) {
      tally.Fault(fmt::format("{}: fetched version {} and got {} bytes of player '{}'", player.id,
                              version, fetched.body.size(), Owner(fetched.body)));
    }
  }
}

using ServerLoad = OnEachBackend;

TEST_P(ServerLoad, PlayersKeepTheirOwnDocumentsThroughAKillAndRestart) {
  const std::string folder = Place().folder->Path().string();
  const std::string config = WriteConfig(folder, Place().databaseUrl, "threads = 16\n");
  auto server = std::make_unique<ServerProcess>(std::vector<std::string>{"--config", config});
  std::atomic<int> port = server->WaitUntilListening();
  ASSERT_GT(port.load(), 0) << server->Output();

  constexpr int kPlayers = 40;
  constexpr auto kPhase = 3s;
  std::vector<Player> players(kPlayers);
  Tally tally;
  std::atomic<bool> stop = false;
  std::vector<std::thread> threads;
  for (int i = 0; i < kPlayers; ++i) {
    players[i].index = i;
    players[i].id = fmt::format("load_player_{}", i);
    threads.emplace_back([&, i] { Play(players[i], port, stop, tally); });
  }
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(kPhase);
  server->Signal(SIGKILL);
  EXPECT_EQ(server->WaitForExit(), 128 + SIGKILL);
  server = std::make_unique<ServerProcess>(std::vector<std::string>{"--config", config});
  const int again = server->WaitUntilListening();
  ASSERT_GT(again, 0) << server->Output();
  port = again;
  std::this_thread::sleep_for(kPhase);
  stop = true;
  for (auto& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Every player's stored document is its last acknowledged one (or, had the kill taken its
  // answer, the one it sent then; later rounds overwrite it).
  GameClient game(port);
  int wrong = 0;
  for (Player& player : players) {
    const Answer restored = game.Restore(player.id, "pw_" + std::to_string(player.index));
    if (restored.body != Document(player.index, player.acknowledged) &&
        restored.body != Document(player.index, player.sent)) {
      ++wrong;
      ADD_FAILURE() << player.id << ": acknowledged " << player.acknowledged << ", sent "
                    << player.sent << ", stored " << restored.body.size() << " bytes of player '"
                    << Owner(restored.body) << "'";
    }
  }
  for (const std::string& fault : tally.faults) ADD_FAILURE() << fault;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(tally.Faults(), 0u);
  EXPECT_GT(tally.requests - tally.unanswered, 1000) << "too little load to tell anything";
  std::printf("server load (%s): %ld requests (%ld unanswered while the server was down) by %d "
              "players in %.1f s, one kill and restart; %zu faults\n",
              BackendName(GetParam()).c_str(), tally.requests.load(), tally.unanswered.load(),
              kPlayers, seconds, tally.Faults());
}

QM_ON_EACH_BACKEND(ServerLoad);

// --- abuse ---

// A connection from `from` (an address of 127.0.0.0/8) that sends `head` and then nothing
// more, staying open until closed.
int OpenStalled(int port, const std::string& from, const std::string& head) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    ::close(fd);
    return -1;
  }
  ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  return fd;
}

using ServerAbuse = OnEachBackend;

TEST_P(ServerAbuse, MalformedAndUnfinishedRequestsDoNotHarmPlayers) {
  const std::string folder = Place().folder->Path().string();
  // A request must come whole within 2 s.
  const std::string config =
      WriteConfig(folder, Place().databaseUrl, "threads = 16\nread_timeout_seconds = 2\n");
  ServerProcess server({"--config", config});
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Output();
  const std::string proc = "/proc/" + std::to_string(server.Pid());
  const int threadsAtRest = CountIn(proc + "/task");

  // Malformed requests, each answered with a refusal or dropped.
  const std::string hash = qmsrv::RequestHash("abuser", "qmdk");
  struct Case {
    const char* name;
    std::string request;
  } cases[] = {
      {"no query", "GET /usergamedata/dataidcheck.php HTTP/1.1\r\nHost: x\r\n\r\n"},
      {"no password", "GET /usergamedata/dataidcheck.php?saveid=abuser&hash=" + hash +
                          " HTTP/1.1\r\nHost: x\r\n\r\n"},
      {"a query of 1 MB", "GET /usergamedata/dataidcheck.php?saveid=" + std::string(1 << 20, 'a') +
                              " HTTP/1.1\r\nHost: x\r\n\r\n"},
      {"8000 keys", "GET /usergamedata/dataidcheck.php?" + [] {
         std::string q;
         for (int k = 0; k < 8000; ++k) q += "saveid=a&";
         return q;
       }() + " HTTP/1.1\r\nHost: x\r\n\r\n"},
      {"invalid UTF-8", "GET /usergamedata/dataidcheck.php?saveid=%ff%fe%c0%af&savepw=\xff\xfe&hash=" +
                            hash + " HTTP/1.1\r\nHost: x\r\n\r\n"},
      {"raw bytes in the path",
       std::string("GET /usergamedata/data/\xff\xfe\x00.txt HTTP/1.1\r\nHost: x\r\n\r\n", 52)},
      {"a header of 1 MB", "GET /usergamedata/dataidcheck.php HTTP/1.1\r\nX-Big: " +
                               std::string(1 << 20, 'h') + "\r\n\r\n"},
      {"a multipart body without parts",
       "POST /usergamedata/dataupload.php?saveid=abuser&savepw=pw_1&filename=a.txt&hash=" + hash +
           " HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=zz\r\n"
           "Content-Length: 6\r\n\r\n--zz--"},
      {"a length that lies", "POST /usergamedata/dataupload.php HTTP/1.1\r\nHost: x\r\n"
                             "Content-Length: 99999999999999999999\r\n\r\nabc"},
  };
  for (const Case& c : cases) {
    // Each on a connection of its own that ends with the answer.
    std::string request = c.request;
    request.insert(request.find("\r\n") + 2, "Connection: close\r\n");
    const Answer answer = RawRequest(port, request, "127.0.0.3");
    EXPECT_TRUE(answer.status == 0 || (answer.status >= 400 && answer.status < 500))
        << c.name << ": " << answer.status << " " << answer.body.substr(0, 80);
  }

  // Clients that never finish: a head cut short, a body that never comes, a head trickled.
  constexpr int kStalled = 60;
  std::vector<int> stalled;
  for (int k = 0; k < kStalled; ++k) {
    const std::string from = fmt::format("127.0.{}.{}", 10 + k % 3, 2 + k);
    const std::string head =
        k % 3 == 0 ? "GET /usergamedata/dataidcheck.php?saveid=ab"
        : k % 3 == 1
            ? "POST /usergamedata/dataupload.php HTTP/1.1\r\nHost: x\r\nContent-Length: 60000\r\n\r\n"
            : "G";
    const int fd = OpenStalled(port, from, head);
    if (fd >= 0) stalled.push_back(fd);
  }
  ASSERT_EQ(stalled.size(), static_cast<size_t>(kStalled));
  const auto stalledSince = std::chrono::steady_clock::now();
  std::atomic<bool> stop = false;
  std::thread trickle([&] {
    while (!stop) {
      for (size_t k = 2; k < stalled.size(); k += 3) ::send(stalled[k], "E", 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(500ms);
    }
  });

  // Players beside them: every round answered, none slower than a few seconds.
  std::vector<std::thread> players;
  std::atomic<int> rounds = 0, failed = 0;
  std::atomic<long> slowestMs = 0;
  std::atomic<int> mostThreads = 0, mostFiles = 0;
  for (int p = 0; p < 8; ++p) {
    players.emplace_back([&, p] {
      GameClient game(port);
      const std::string id = fmt::format("beside_{}", p);
      for (int round = 1; round <= 12; ++round) {
        const auto begin = std::chrono::steady_clock::now();
        const bool ok = game.Upload(id, "pw_1", Document(p, round)).body == kUploaded &&
                        game.Restore(id, "pw_1").body == Document(p, round);
        const long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - begin)
                            .count();
        long seen = slowestMs;
        while (ms > seen && !slowestMs.compare_exchange_weak(seen, ms)) {
        }
        ++rounds;
        if (!ok) ++failed;
        mostThreads = std::max(mostThreads.load(), CountIn(proc + "/task"));
        mostFiles = std::max(mostFiles.load(), CountIn(proc + "/fd"));
        std::this_thread::sleep_for(100ms);
      }
    });
  }
  for (auto& player : players) player.join();
  // Their time up, the stalled clients have been dropped, the trickling ones too.
  std::this_thread::sleep_until(stalledSince + 3s);
  stop = true;
  trickle.join();
  int dropped = 0;
  for (int fd : stalled) {
    char byte;
    dropped += ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
    ::close(fd);
  }
  EXPECT_EQ(dropped, kStalled);

  EXPECT_EQ(failed, 0);
  EXPECT_LT(slowestMs, 3000) << "a player waited behind the stalled clients";
  // 16 request threads, 4 hashing workers, the reception and the server's own few; a socket
  // for each connection, beside the database's files (SQLite: three for each of its 17
  // connections), the listening socket, the log and the reception's own.
  EXPECT_LE(mostThreads, 16 + 4 + 6) << "threads at rest: " << threadsAtRest;
  EXPECT_LE(mostFiles, kStalled + 8 + 17 * 3 + 16) << "open files";
  std::printf("server abuse (%s): %zu malformed requests, %d stalled clients (%d dropped in "
              "time); %d rounds of 8 players beside them, %d failed, slowest %ld ms; at most %d "
              "threads, %d open files\n",
              BackendName(GetParam()).c_str(), std::size(cases), kStalled, dropped,
              rounds.load(), failed.load(), slowestMs.load(), mostThreads.load(),
              mostFiles.load());
}

QM_ON_EACH_BACKEND(ServerAbuse);

}  // namespace
}  // namespace qmtest
