// The answers the game compares whole, in the order a player meets them, and the rules for
// the document window and the restore report.
#include <chrono>

#include "BackendFixture.h"
#include "server/WireFormat.h"

namespace qmtest {
namespace {

using namespace std::chrono_literals;
namespace answer = qmsrv::answer;

constexpr const char* kDocument =
    "<?xml version='1.0' encoding='utf-8'?>\n<rows>\n<Header AppId='com.example.quillmoor' "
    "SaveDate='2024-05-01' />\n<Data Name='MyGold' Value='1200' Format='i' />\n</rows>";

bool IsErrorPage(const Answer& answer) {
  // The game reads a text with "!" at index 1 as "no document".
  return answer.body.rfind("<!DOCTYPE html>", 0) == 0 && answer.body[1] == '!';
}

using BackupAnswers = OnEachBackend;

TEST_P(BackupAnswers, EveryAnswerInAPlayersOrder) {
  StartServer();
  auto& game = Client();
  struct Step {
    const char* what;
    std::function<Answer()> request;
    std::string_view expected;
  };
  const std::string second = std::string(kDocument) + "<!-- second -->";
  const Step steps[] = {
      {"id check of an unknown id", [&] { return game.CheckId("Player_1", "pw_1"); }, answer::kNoData},
      {"first upload", [&] { return game.Upload("Player_1", "pw_1", kDocument); }, answer::kUploaded},
      {"upload with another password", [&] { return game.Upload("Player_1", "other", kDocument); }, answer::kAlreadyName},
      {"upload again with the password", [&] { return game.Upload("Player_1", "pw_1", second); }, answer::kUploaded},
      {"id check, wrong password", [&] { return game.CheckId("Player_1", "pw_2"); }, answer::kWrongPassword},
      {"id check", [&] { return game.CheckId("Player_1", "pw_1"); }, answer::kDownloadOk},
      {"document", [&] { return game.Fetch("Player_1"); }, second},
      {"restore report", [&] { return game.ReportRestore("Player_1"); }, answer::kReportReceived},
      {"id check after the restore", [&] { return game.CheckId("Player_1", "pw_1"); }, answer::kAlreadyUsed},
      {"wrong password after the restore", [&] { return game.CheckId("Player_1", "nope"); }, answer::kWrongPassword},
      {"a new upload clears the mark", [&] { return game.Upload("Player_1", "pw_1", kDocument); }, answer::kUploaded},
      {"id check after the new upload", [&] { return game.CheckId("Player_1", "pw_1"); }, answer::kDownloadOk},
      {"the new document", [&] { return game.Fetch("Player_1"); }, kDocument},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    const Answer got = step.request();
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, step.expected);
    EXPECT_EQ(got.contentType, "text/plain; charset=utf-8");
  }
}

TEST_P(BackupAnswers, DocumentIsServedUnchangedOncePerCheckWithinAMinuteToTheSameAddress) {
  StartServer();
  auto& game = Client();
  // Bytes as they were sent: line ends, a non-ASCII text, no final line feed.
  const std::string document = std::string(kDocument) + "\r\n<!-- 한국어 \x01 -->";
  ASSERT_EQ(game.Upload("abc", "pw", document).body, answer::kUploaded);

  EXPECT_TRUE(IsErrorPage(game.Fetch("abc"))) << "no id check yet";

  ASSERT_EQ(game.CheckId("abc", "pw").body, answer::kDownloadOk);
  const Answer served = game.Fetch("abc");
  EXPECT_EQ(served.status, 200);
  EXPECT_EQ(served.body, document);
  EXPECT_EQ(served.contentType, "text/plain; charset=utf-8");
  EXPECT_TRUE(IsErrorPage(game.Fetch("abc"))) << "one fetch per check";

  // Two checks open two fetches.
  ASSERT_EQ(game.CheckId("abc", "pw").body, answer::kDownloadOk);
  ASSERT_EQ(game.CheckId("abc", "pw").body, answer::kDownloadOk);
  EXPECT_EQ(game.Fetch("abc").body, document);
  EXPECT_EQ(game.Fetch("abc").body, document);
  EXPECT_TRUE(IsErrorPage(game.Fetch("abc")));

  // The window closes after 60 seconds.
  ASSERT_EQ(game.CheckId("abc", "pw").body, answer::kDownloadOk);
  Server().Clock().Advance(61s);
  const Answer late = game.Fetch("abc");
  EXPECT_EQ(late.status, 404);
  EXPECT_TRUE(IsErrorPage(late));

  // Another address gets nothing from this address's check; the check stays open for its own.
  ASSERT_EQ(game.CheckId("abc", "pw").body, answer::kDownloadOk);
  const Answer other = RawRequest(Server().Port(),
                                  "GET /usergamedata/data/abc.txt HTTP/1.1\r\nHost: x\r\n"
                                  "Connection: close\r\n\r\n",
                                  "127.0.0.2");
  EXPECT_EQ(other.status, 404);
  EXPECT_TRUE(IsErrorPage(other));
  // A HEAD does not use the fetch up either.
  EXPECT_EQ(RawRequest(Server().Port(), "HEAD /usergamedata/data/abc.txt HTTP/1.1\r\nHost: x\r\n"
                                        "Connection: close\r\n\r\n").status,
            404);
  EXPECT_EQ(game.Fetch("abc").body, document);

  // Unknown ids and other paths answer the same page.
  EXPECT_TRUE(IsErrorPage(game.Fetch("nobody")));
  EXPECT_TRUE(IsErrorPage(game.Get("/usergamedata/data/")));
  EXPECT_TRUE(IsErrorPage(game.Get("/index.html")));
}

TEST_P(BackupAnswers, RestoreReportCountsOnlyWithinTenMinutesOfTheDocumentBeingServed) {
  StartServer();
  auto& game = Client();
  ASSERT_EQ(game.Upload("abc", "pw", kDocument).body, answer::kUploaded);

  // A report for a document never served (someone who only knows the id) changes nothing.
  EXPECT_EQ(game.ReportRestore("abc").body, answer::kReportReceived);
  EXPECT_EQ(game.CheckId("abc", "pw").body, answer::kDownloadOk);
  // A check alone is not a download either.
  EXPECT_EQ(game.ReportRestore("abc").body, answer::kReportReceived);
  EXPECT_EQ(game.CheckId("abc", "pw").body, answer::kDownloadOk);

  // Served, but reported too late.
  ASSERT_EQ(game.Fetch("abc").body, kDocument);
  Server().Clock().Advance(10min + 1s);
  EXPECT_EQ(game.ReportRestore("abc").body, answer::kReportReceived);
  EXPECT_EQ(game.CheckId("abc", "pw").body, answer::kDownloadOk);

  // Served and reported within 10 minutes.
  ASSERT_EQ(game.Fetch("abc").body, kDocument);
  Server().Clock().Advance(9min);
  EXPECT_EQ(game.ReportRestore("abc").body, answer::kReportReceived);
  EXPECT_EQ(game.CheckId("abc", "pw").body, answer::kAlreadyUsed);
  EXPECT_TRUE(IsErrorPage(game.Fetch("abc"))) << "a used backup opens no fetch";
}

TEST_P(BackupAnswers, ConcurrentFirstUploadsOfOneIdStoreExactlyOne) {
  StartServer();
  // Five at most: four wrong passwords from one address stay below the lock.
  constexpr int kClients = 5;
  std::vector<std::string> answers(kClients);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      GameClient game(Server().Port());
      answers[i] = game.Upload("same", "pw_" + std::to_string(i), "doc " + std::to_string(i)).body;
    });
  }
  for (auto& client : clients) client.join();
  int winner = -1;
  for (int i = 0; i < kClients; ++i) {
    if (answers[i] == answer::kUploaded) {
      EXPECT_EQ(winner, -1) << "two uploads won";
      winner = i;
    } else {
      EXPECT_EQ(answers[i], answer::kAlreadyName);
    }
  }
  ASSERT_NE(winner, -1);
  auto& game = Client();
  const std::string password = "pw_" + std::to_string(winner);
  EXPECT_EQ(game.CheckId("same", password).body, answer::kDownloadOk);
  EXPECT_EQ(game.Fetch("same").body, "doc " + std::to_string(winner));
}

QM_ON_EACH_BACKEND(BackupAnswers);

}  // namespace
}  // namespace qmtest
