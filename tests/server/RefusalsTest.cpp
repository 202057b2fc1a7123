// Requests the server refuses before anything is stored: ids and passwords outside the rule,
// paths that try to leave the document folder, wrong request hashes, bodies over the limit,
// and locked ids; plus the browser's cross-origin checks and what the log may hold.
#include <chrono>
#include <fmt/format.h>

#include "BackendFixture.h"
#include "server/WireFormat.h"

namespace qmtest {
namespace {

using namespace std::chrono_literals;
namespace answer = qmsrv::answer;
namespace fs = std::filesystem;

// What the server makes of a percent-encoded query value.
std::string Decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Get(const std::string& target) {
  return fmt::format("GET {} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", target);
}

// The names in a folder and its parent, to see that no request made a file anywhere.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(fs::relative(entry.path(), folder).string());
  }
  return names;
}

using Refusals = OnEachBackend;

TEST_P(Refusals, IdsAndPasswordsOutsideTheRuleAreRefusedBeforeAnythingElse) {
  StartServer();
  auto& game = Client();
  const std::string longest(qmsrv::kMaxIdLength, 'a');
  ASSERT_EQ(game.Upload(longest, longest, "doc").body, answer::kUploaded) << "32 characters are allowed";
  ASSERT_EQ(game.Upload("a_1", "b_2", "doc").body, answer::kUploaded);

  const std::string tooLong(qmsrv::kMaxIdLength + 1, 'a');
  // Sent percent-encoded where the text holds characters a URL cannot carry as they are.
  const std::pair<std::string, std::string> bad[] = {
      {"a", "a"},           {tooLong, "a%20b"},  {"..%2Fx", "../x"}, {"a%2Fb", "a/b"},
      {"%2e%2e", ".."},     {"a%20b", "a b"},    {"%C3%A9t%C3%A9", "été"}, {"a-b", "a-b"},
      {"a%00b", "a\\0b"},   {"", ""},
  };
  for (const auto& [sent, shown] : bad) {
    SCOPED_TRACE(shown);
    // Hashed as the server would decode the id, so only the rule can refuse it.
    const std::string decoded = Decoded(sent);
    const std::string hash = game.Hash(decoded);
    for (const auto& target : {
             fmt::format("/usergamedata/dataidcheck.php?saveid={}&savepw=pw_1&hash={}", sent, hash),
             fmt::format("/usergamedata/dataidcheck.php?saveid=a_1&savepw={}&hash={}", sent, game.Hash("a_1")),
             fmt::format("/usergamedata/downloadcheck.php?saveid={}&hash={}", sent, hash)}) {
      EXPECT_EQ(game.Get(target).status, 400) << target;
    }
    const Answer upload = game.PostFile(
        fmt::format("/usergamedata/dataupload.php?saveid={}&savepw=pw_1&filename=x.txt&hash={}", sent, hash),
        "file", "doc");
    EXPECT_EQ(upload.status, 400);
    EXPECT_NE(upload.body, answer::kUploaded);
  }
  // A key given twice is refused rather than guessed at.
  EXPECT_EQ(game.Get(fmt::format("/usergamedata/dataidcheck.php?saveid=a_1&saveid=b_2&savepw=b_2&hash={}",
                                 game.Hash("a_1"))).status,
            400);
  EXPECT_EQ(game.Get("/usergamedata/dataidcheck.php?saveid=a_1&hash=" + game.Hash("a_1")).status, 400)
      << "no password";
}

TEST_P(Refusals, PathsThatTryToLeaveTheDocumentFolderReachNoFile) {
  StartServer();
  auto& game = Client();
  ASSERT_EQ(game.Upload("x", "pw", "doc").status, 400) << "one character";
  ASSERT_EQ(game.Upload("xx", "pw", "the document").body, answer::kUploaded);
  const fs::path data = Place().folder->Path();
  // A file beside the data folder that a path built from the request could reach.
  const fs::path outside = data.parent_path() / (data.filename().string() + "-outside.txt");
  { std::ofstream(outside) << "outside"; }
  auto before = Names(data);

  ASSERT_EQ(game.CheckId("xx", "pw").body, answer::kDownloadOk);
  const std::string outsideName = outside.stem().string();
  for (const std::string& target : std::vector<std::string>{
           "/usergamedata/data/../x.txt", "/usergamedata/data/%2e%2e.txt", "/usergamedata/data/%2e%2e",
           "/usergamedata/data/..%2fxx.txt", "/usergamedata/data/%2e%2e%2f" + outsideName + ".txt",
           "/usergamedata/data/../../" + outsideName + ".txt", "/usergamedata/data/a/b.txt",
           "/usergamedata/data/xx.txt/", "/usergamedata/data/xx.txt%00", "/usergamedata/data/xx",
           "/usergamedata/data/./xx.txt", "/usergamedata/data/%78%78.txt%2f", "/usergamedata/../"}) {
    SCOPED_TRACE(target);
    const Answer got = RawRequest(Server().Port(), Get(target));
    EXPECT_NE(got.body, "the document");
    EXPECT_NE(got.body, "outside");
    EXPECT_TRUE(got.status == 404 || got.status == 400) << got.status;
  }
  // The open fetch is still there for the real path.
  EXPECT_EQ(game.Fetch("xx").body, "the document");
  // Uploads naming other files change nothing on disk but the database.
  for (const char* name : {"../x.txt", "..%2F..%2Fevil.txt", "%2e%2e%2fevil.txt", "/etc/passwd"}) {
    game.PostFile(fmt::format("/usergamedata/dataupload.php?saveid=yy&savepw=pw&filename={}&hash={}",
                              name, game.Hash("yy")),
                  "file", "upload under yy");
  }
  auto after = Names(data);
  std::erase_if(after, [](const std::string& name) { return name.rfind("backups.sqlite3", 0) == 0; });
  std::erase_if(before, [](const std::string& name) { return name.rfind("backups.sqlite3", 0) == 0; });
  EXPECT_EQ(after, before);
  for (const auto& entry : fs::directory_iterator(data.parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find("evil"), std::string::npos);
  }
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "outside");
  fs::remove(outside);
}

TEST_P(Refusals, WrongRequestHashesAreRefusedOnEveryRequest) {
  StartServer();
  GameClient right(Server().Port());
  GameClient wrongKey(Server().Port(), "qmdl");
  ASSERT_EQ(right.Upload("abc", "pw", "doc").body, answer::kUploaded);
  ASSERT_EQ(right.CheckId("abc", "pw").body, answer::kDownloadOk);
  ASSERT_EQ(right.Fetch("abc").body, "doc");

  EXPECT_EQ(wrongKey.Upload("abc", "pw", "changed").status, 403);
  EXPECT_EQ(wrongKey.Upload("new", "pw", "doc").status, 403);
  EXPECT_EQ(wrongKey.CheckId("abc", "pw").status, 403);
  EXPECT_EQ(wrongKey.ReportRestore("abc").status, 403);
  std::string upper = right.Hash("abc");
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& hash : std::vector<std::string>{upper, right.Hash("abd"), std::string(),
                                                         right.Hash("abc") + "0", right.Hash("abc").substr(1)}) {
    SCOPED_TRACE(hash);
    EXPECT_EQ(right.Get("/usergamedata/dataidcheck.php?saveid=abc&savepw=pw&hash=" + hash).status, 403);
  }
  EXPECT_EQ(right.Get("/usergamedata/dataidcheck.php?saveid=abc&savepw=pw").status, 403) << "no hash";

  // Nothing changed: no new id, the old document, no restored mark, no lock.
  EXPECT_EQ(right.CheckId("new", "pw").body, answer::kNoData);
  EXPECT_EQ(right.CheckId("abc", "pw").body, answer::kDownloadOk);
  EXPECT_EQ(right.Fetch("abc").body, "doc");
}

TEST_P(Refusals, BodiesOverTheLimitAreRefusedAndChangeNothing) {
  StartServer();
  auto& game = Client();
  ASSERT_EQ(game.Upload("abc", "pw", "first").body, answer::kUploaded);
  EXPECT_EQ(game.Upload("abc", "pw", std::string(65 * 1024, 'x')).status, 413);
  EXPECT_EQ(game.Upload("big", "pw", std::string(65 * 1024, 'x')).status, 413);
  EXPECT_EQ(game.Upload("abc", "pw", "").status, 400) << "an empty document";
  ASSERT_EQ(game.CheckId("abc", "pw").body, answer::kDownloadOk);
  EXPECT_EQ(game.Fetch("abc").body, "first");
  EXPECT_EQ(game.CheckId("big", "pw").body, answer::kNoData);
  // Just under the limit (with the form around it) is stored whole.
  const std::string large(63 * 1024, 'y');
  EXPECT_EQ(game.Upload("abc", "pw", large).body, answer::kUploaded);
  ASSERT_EQ(game.CheckId("abc", "pw").body, answer::kDownloadOk);
  EXPECT_EQ(game.Fetch("abc").body, large);
  // Only the one form field the game sends is taken; a form without it is refused.
  EXPECT_EQ(game.PostFile(fmt::format("/usergamedata/dataupload.php?saveid=abc&savepw=pw&filename=abc.txt&hash={}",
                                      game.Hash("abc")),
                          "document", "other field").status,
            400);
}

TEST_P(Refusals, FiveFailuresFromOneAddressLockThatPairForTenMinutes) {
  StartServer();
  auto& game = Client();
  ASSERT_EQ(game.Upload("abc", "pw", "doc").body, answer::kUploaded);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(game.CheckId("abc", "bad").body, answer::kWrongPassword);
  // Failed uploads count as well.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(game.Upload("abc", "bad", "x").body, answer::kAlreadyName);

  // Locked now, even with the right password, and for uploads too.
  const Answer locked = game.CheckId("abc", "pw");
  EXPECT_EQ(locked.body, answer::kLocked);
  EXPECT_EQ(locked.status, 429);
  EXPECT_EQ(game.Upload("abc", "pw", "changed").body, answer::kLocked);
  // Another id from this address and this id from another address are not locked.
  ASSERT_EQ(game.Upload("other", "pw", "doc").body, answer::kUploaded);
  EXPECT_EQ(game.CheckId("other", "pw").body, answer::kDownloadOk);
  const Answer elsewhere = RawRequest(
      Server().Port(), Get(fmt::format("/usergamedata/dataidcheck.php?saveid=abc&savepw=pw&hash={}",
                                       game.Hash("abc"))),
      "127.0.0.2");
  EXPECT_EQ(elsewhere.body, answer::kDownloadOk);

  Server().Clock().Advance(9min + 59s);
  EXPECT_EQ(game.CheckId("abc", "pw").body, answer::kLocked);
  Server().Clock().Advance(2s);
  EXPECT_EQ(game.CheckId("abc", "pw").body, answer::kDownloadOk);
  EXPECT_EQ(game.Fetch("abc").body, "doc") << "the locked upload changed nothing";
  // The old failures have aged out with the lock: one new failure does not lock again.
  EXPECT_EQ(game.CheckId("abc", "bad").body, answer::kWrongPassword);
  EXPECT_EQ(game.CheckId("abc", "pw").body, answer::kDownloadOk);
}

TEST_P(Refusals, FiftyFailuresFromAnyAddressesLockTheIdForAnHour) {
  qmsrv::HttpSettings http;
  http.trustedProxies = {"127.0.0.1"};  // the test plays many clients behind one proxy
  StartServer(http);
  auto& game = Client();
  ASSERT_EQ(game.Upload("abc", "pw", "doc").body, answer::kUploaded);
  auto checkFrom = [&](int client, const char* password) {
    return game.Get(fmt::format("/usergamedata/dataidcheck.php?saveid=abc&savepw={}&hash={}", password,
                                game.Hash("abc")),
                    {{"X-Forwarded-For", fmt::format("198.51.100.{}", client)}}).body;
  };
  // Four failures from each address stay under the per-address lock.
  for (int i = 0; i < 49; ++i) ASSERT_EQ(checkFrom(i / 4, "bad"), answer::kWrongPassword) << i;
  EXPECT_EQ(checkFrom(100, "pw"), answer::kDownloadOk);
  EXPECT_EQ(checkFrom(101, "bad"), answer::kWrongPassword);  // the fiftieth
  EXPECT_EQ(checkFrom(102, "pw"), answer::kLocked);
  EXPECT_EQ(game.CheckId("abc", "pw").body, answer::kLocked);
  Server().Clock().Advance(59min);
  EXPECT_EQ(checkFrom(103, "pw"), answer::kLocked);
  Server().Clock().Advance(1min + 1s);
  EXPECT_EQ(checkFrom(103, "pw"), answer::kDownloadOk);
}

TEST_P(Refusals, BrowsersOfConfiguredOriginsOnly) {
  qmsrv::HttpSettings http;
  http.corsOrigins = {"https://play.example.org"};
  StartServer(http);
  auto& game = Client();
  const Answer preflight = game.Options(
      "/usergamedata/dataupload.php",
      {{"Origin", "https://play.example.org"}, {"Access-Control-Request-Method", "POST"}});
  EXPECT_EQ(preflight.status, 204);
  auto header = [](const Answer& answer, const char* name) {
    auto found = answer.headers.find(name);
    return found == answer.headers.end() ? std::string() : found->second;
  };
  EXPECT_EQ(header(preflight, "Access-Control-Allow-Origin"), "https://play.example.org");
  EXPECT_NE(header(preflight, "Access-Control-Allow-Methods").find("POST"), std::string::npos);

  const Answer refused = game.Options("/usergamedata/dataupload.php",
                                      {{"Origin", "https://evil.example"},
                                       {"Access-Control-Request-Method", "POST"}});
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(header(refused, "Access-Control-Allow-Origin"), "");

  const auto check = fmt::format("/usergamedata/dataidcheck.php?saveid=abc&savepw=pw&hash={}", game.Hash("abc"));
  const Answer allowed = game.Get(check, {{"Origin", "https://play.example.org"}});
  EXPECT_EQ(allowed.body, answer::kNoData);
  EXPECT_EQ(header(allowed, "Access-Control-Allow-Origin"), "https://play.example.org");
  EXPECT_EQ(header(game.Get(check, {{"Origin", "https://evil.example"}}), "Access-Control-Allow-Origin"), "");
  EXPECT_EQ(header(game.Fetch("abc"), "Cache-Control"), "no-store");
}

TEST_P(Refusals, TheLogHoldsOneLinePerRequestAndNoSecret) {
  StartServer();
  auto& game = Client();
  const std::string password = "Secret_pw_42";
  ASSERT_EQ(game.Upload("abc", password, "doc").body, answer::kUploaded);
  for (int i = 0; i < 5; ++i) game.CheckId("abc", "Wrong_pw_17");
  game.CheckId("abc", password);
  game.ReportRestore("abc");
  game.Fetch("abc");
  game.Disconnect();
  Server().Stop();
  const auto lines = Server().Log();
  int requestLines = 0;
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(line.find(password), std::string::npos);
    EXPECT_EQ(line.find("Wrong_pw_17"), std::string::npos);
    EXPECT_EQ(line.find(game.Hash("abc")), std::string::npos);
    EXPECT_EQ(line.find("qmdk"), std::string::npos);
    EXPECT_EQ(line.find("argon2"), std::string::npos);
    EXPECT_EQ(line.find('?'), std::string::npos);
    if (line.find(" /usergamedata/") != std::string::npos) ++requestLines;
  }
  EXPECT_EQ(requestLines, 9);
  EXPECT_NE(lines.front().find("POST /usergamedata/dataupload.php 200"), std::string::npos);
}

QM_ON_EACH_BACKEND(Refusals);

}  // namespace
}  // namespace qmtest
