// The built server as an operator runs it: its command line, a clean stop on SIGTERM that
// answers the request in progress, and a kill -9 in the middle of many uploads that loses
// none that was acknowledged.
#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <fmt/format.h>
#include <fstream>
#include <thread>

#include "BackendFixture.h"
#include "server/WireFormat.h"
#include "support/ServerProcess.h"

namespace qmtest {
namespace {

namespace answer = qmsrv::answer;

// In each case the process ends by itself, so WaitForExit needs no signal first. Help exits with
// 0; an unknown argument, a bad configuration or a missing file exits with 2.
TEST(ServerCommandLine, HelpBadArgumentsAndBadConfigurations) {
  {
    ServerProcess help({"--help"});
    EXPECT_EQ(help.WaitForExit(), 0);
    EXPECT_NE(help.Output().find("Usage: quillmoor-backup-server [--config FILE]"), std::string::npos);
  }
  {
    ServerProcess unknown({"--port", "80"});
    EXPECT_EQ(unknown.WaitForExit(), 2);
    EXPECT_NE(unknown.Output().find("unknown argument '--port'"), std::string::npos);
  }
  TempFolder folder;
  // Messages are matched as substrings of the output. The last entry holds only the file name and
  // line number, so the parser's wording after them may change without breaking the test.
  const struct {
    const char* toml;
    const char* message;
  } bad[] = {
      {"[server]\nprot = 8090\n", "[server] prot is not a known key"},
      {"[server]\nport = \"8090\"\n", "[server] port must be a whole number"},
      {"[server]\nport = 70000\n", "[server] port must be between 0 and 65535"},
      {"[backup]\nshared_key = \"\"\n", "[backup] shared_key must not be empty"},
      {"[backups]\n", "[backups] is not a known table"},
      {"[server\n", "server.toml:1:"},
  };
  for (const auto& [toml, message] : bad) {
    SCOPED_TRACE(toml);
    const std::string path = (folder.Path() / "server.toml").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // server starts. Each case overwrites the previous one.
    std::ofstream(path) << toml;
    ServerProcess server({"--config", path});
    EXPECT_EQ(server.WaitForExit(), 2);
    EXPECT_NE(server.Output().find(message), std::string::npos) << server.Output();
  }
  // The folder exists but this file was never written: a configuration named on the command line
  // must be there, with no fallback to the defaults.
  ServerProcess missing({"--config", (folder.Path() / "absent.toml").string()});
  EXPECT_EQ(missing.WaitForExit(), 2);
}

TEST(ServerProcessStop, SigtermAnswersTheRequestInProgressThenExits) {
  TempFolder folder;
  ServerProcess server({"--config", WriteConfig(folder.Path().string(), "")});
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Output();

  // An upload whose body is still arriving when the signal comes.
  const std::string password = "Secret_pw_42";
  const std::string boundary = "qmboundary";
  // The line break before the closing boundary belongs to the form, not to the file, so the stored
  // text is exactly "the document".
  const std::string body = fmt::format(
      "--{0}\r\nContent-Disposition: form-data; name=\"file\"; filename=\"abc.txt\"\r\n"
      "Content-Type: text/txt\r\n\r\nthe document\r\n--{0}--\r\n",
      boundary);
  // Content-Length counts the whole body, so after the first half the server knows that more is
  // coming. "Connection: close" lets the client read until the end of the stream.
  const std::string head = fmt::format(
      "POST /usergamedata/dataupload.php?saveid=abc&savepw={}&filename=abc.txt&hash={} HTTP/1.1\r\n"
      "Host: 127.0.0.1\r\nConnection: close\r\nContent-Type: multipart/form-data; boundary={}\r\n"
      "Content-Length: {}\r\n\r\n",
      password, qmsrv::RequestHash("abc", "qmdk"), boundary, body.size());
  // The body is 135 bytes, so 67 go first. The cut falls inside the Content-Disposition line,
  // before any of the document's text.
  const std::size_t half = body.size() / 2;
  std::string reply;
  // The two flags fix the order across the threads: first half, signal, second half. The plain
  // string reply is written by the client thread and read only after join.
  std::atomic<bool> firstHalfSent = false, signalled = false;
  std::thread client([&] {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    const std::string first = head + body.substr(0, half);
    ::send(socket, first.data(), first.size(), MSG_NOSIGNAL);
    firstHalfSent = true;
    while (!signalled) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Gives the server time to act on the signal, so that the second half arrives while it is
    // already stopping.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string rest = body.substr(half);
    ::send(socket, rest.data(), rest.size(), MSG_NOSIGNAL);
    char buffer[4096];
    // The reply may come in several pieces; recv returns 0 once the server closes the connection,
    // which ends the loop.
    for (ssize_t got; (got = ::recv(socket, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, got);
    ::close(socket);
  });
  while (!firstHalfSent) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the server has read the head
  // The signal goes out before the flag is set. The other way round, the client could finish its
  // upload before the server was told to stop.
  server.Signal(SIGTERM);
  signalled = true;
  client.join();
  EXPECT_EQ(server.WaitForExit(), 0);
  // The blank line ends the headers, so this matches only a body that starts with "Uploaded!".
  EXPECT_NE(reply.find("\r\n\r\nUploaded!"), std::string::npos) << reply;

  const std::string output = server.Output();
  EXPECT_NE(output.find("POST /usergamedata/dataupload.php 200"), std::string::npos) << output;
  EXPECT_NE(output.find("stopped"), std::string::npos);
  EXPECT_EQ(output.find(password), std::string::npos);
  EXPECT_EQ(output.find(qmsrv::RequestHash("abc", "qmdk")), std::string::npos);

  // The upload is stored.
  ServerProcess again({"--config", WriteConfig(folder.Path().string(), "")});
  const int portAgain = again.WaitUntilListening();
  ASSERT_GT(portAgain, 0);
  GameClient game(portAgain);
  // Read back through a new process, so the document must have come from storage and not from the
  // first server's memory.
  EXPECT_EQ(game.Restore("abc", password).body, "the document");
}

using ServerKill = OnEachBackend;

// Each player owns one id and sends a version only after the one before it was acknowledged, so at
// the kill at most one version per player is undecided.
TEST_P(ServerKill, KillDuringConcurrentUploadsLosesNoAcknowledgedUpload) {
  const std::string folder = Place().folder->Path().string();
  const std::string config = WriteConfig(folder, Place().databaseUrl, "threads = 16\n");
  auto server = std::make_unique<ServerProcess>(std::vector<std::string>{"--config", config});
  const int port = server->WaitUntilListening();
  ASSERT_GT(port, 0) << server->Output();

  // 100 players, each uploading new versions of its own backup until the server dies.
  constexpr int kClients = 100;
  // sent is set before the upload and acknowledged after its answer, so sent is either equal to
  // acknowledged or one ahead.
  struct Player {
    std::atomic<int> sent{0};          // the last version sent
    std::atomic<int> acknowledged{0};  // the last version answered "Uploaded!"
  };
  std::vector<Player> players(kClients);
  // The text depends only on its arguments, so the expected document can be rebuilt after the
  // restart. Player 27 gets 2000 times 'b', since 27 % 26 is 1.
  auto document = [](int player, int version) {
    return fmt::format("<rows player='{}' version='{}'>{}</rows>", player, version,
                       std::string(2000, static_cast<char>('a' + player % 26)));
  };
  std::atomic<int> acknowledgements = 0;
  std::atomic<bool> start = false;
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    // The index is captured by value because the loop changes it; the rest is shared by reference
    // and outlives the threads, which are joined below.
    clients.emplace_back([&, i] {
      GameClient game(port);
      while (!start) std::this_thread::yield();
      for (int version = 1; version < 1000; ++version) {
        players[i].sent = version;
        const Answer got = game.Upload(fmt::format("player_{}", i), "pw", document(i, version));
        if (got.body != answer::kUploaded) break;  // the server is gone
        players[i].acknowledged = version;
        ++acknowledgements;
      }
    });
  }
  start = true;
  // Killed once a few hundred uploads are acknowledged (or after 20 s on a slow machine): the
  // players keep uploading, so many are in flight at that moment.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (acknowledgements < 300 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // SIGKILL cannot be caught, so no shutdown code runs and only what was already written can
  // survive. The clients end when their next upload fails.
  server->Signal(SIGKILL);
  for (auto& client : clients) client.join();
  EXPECT_EQ(server->WaitForExit(), 128 + SIGKILL);
  // Without this a server that answered almost nothing would pass, as players with no acknowledged
  // upload are skipped below.
  ASSERT_GE(acknowledgements.load(), 100) << "too few uploads were answered to test anything";
  // Drops the first process object before a second server starts on the same configuration.
  server.reset();

  ServerProcess restarted({"--config", config});
  const int portAgain = restarted.WaitUntilListening();
  ASSERT_GT(portAgain, 0) << restarted.Output();
  GameClient game(portAgain);
  int lost = 0;
  for (int i = 0; i < kClients; ++i) {
    const int acknowledged = players[i].acknowledged, sent = players[i].sent;
    if (acknowledged == 0 && sent <= 1) continue;  // its first upload may or may not be stored
    // With acknowledged 7 and sent 8, both versions pass, as the kill can fall between storing 8
    // and answering it. Version 6 or an error text counts as lost.
    const std::string stored = game.Restore(fmt::format("player_{}", i), "pw").body;
    // The last acknowledged version, or the one in flight when the server died.
    if (stored != document(i, acknowledged) && stored != document(i, sent)) {
      ++lost;
      ADD_FAILURE() << "player " << i << ": acknowledged " << acknowledged << ", sent " << sent
                    << ", stored " << stored.substr(0, 40);
    }
  }
  EXPECT_EQ(lost, 0);

  if (Place().backend == Backend::Sqlite) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((folder + "/data/backups.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // A sound database gives a single row holding "ok"; otherwise the rows describe the problems
    // found.
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok");
    // The statement must be finalized first, or sqlite3_close would refuse to close the
    // connection.
    sqlite3_finalize(statement);
    sqlite3_close(db);
  }
}

QM_ON_EACH_BACKEND(ServerKill);

}  // namespace
}  // namespace qmtest
