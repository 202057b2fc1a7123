// The game service on both back ends: accounts shared with the backup, session tokens,
// leaderboards, saved games and achievements, as the game's client speaks to them.
#include <sqlite3.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "BackendFixture.h"
#include "server/WireFormat.h"

namespace qmtest {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// The parse runs with exceptions off, so an answer that is not JSON becomes null here instead of
// throwing. Indexing that null with a key gives null again, so a check such as Body(x)["error"]
// fails as a plain mismatch.
json Body(const Answer& answer) {
  json value = json::parse(answer.body, nullptr, false);
  return value.is_discarded() ? json() : value;
}

// The JSON library does the quoting, so ids and passwords with special characters still make a
// well-formed body. Tests of malformed bodies write theirs by hand instead.
std::string Credentials(const std::string& id, const std::string& password) {
  return json{{"id", id}, {"password", password}}.dump();
}

// The helpers send through the fixture's client, which exists only after StartServer, so each test
// starts the server first. All but Create return the whole answer, leaving the test to check the
// status, the body or both.
class GameServiceTest : public OnEachBackend {
 protected:
  // Creates an account and returns its session token.
  std::string Create(const std::string& id, const std::string& password = "pw_1") {
    const Answer created = Client().Service("POST", "/service/accounts", Credentials(id, password));
    // EXPECT rather than ASSERT, which needs a function returning void. An object without a token
    // then gives "", and the calls made with it fail in the test itself.
    EXPECT_EQ(created.status, 200) << created.body;
    return Body(created).value("token", "");
  }
  // The account in the body and the token are separate arguments, so a test can report for one
  // player with another's session.
  Answer Report(const std::string& board, const std::string& account, long long score,
                const std::string& token) {
    return Client().Service("POST", "/service/boards/" + board + "/scores",
                            json{{"account", account}, {"score", score}}.dump(), token);
  }
  // The query is appended as it stands and so must bring its own "?", as in "?top=1".
  Answer Board(const std::string& board, const std::string& token, const std::string& query = "") {
    return Client().Service("GET", "/service/boards/" + board + query, "", token);
  }
  // `data64` goes out as given, not encoded here, which lets a test send text that is not base64.
  Answer Commit(const std::string& account, const std::string& name, const std::string& data64,
                long long playTimeMs, const std::string& token) {
    return Client().Service(
        "PUT", "/service/saves/" + account + "/" + name,
        json{{"data", data64}, {"playTimeMs", playTimeMs}, {"description", ""}}.dump(), token);
  }
};

TEST_P(GameServiceTest, OneAccountWithTheBackupOnePasswordOneLockout) {
  StartServer();
  auto& client = Client();
  const std::string token = Create("Player_1");
  EXPECT_TRUE(qmsrv::GameService::IsTokenForm(token)) << token;

  EXPECT_EQ(client.Service("POST", "/service/accounts", Credentials("Player_1", "pw_2")).status,
            409);
  EXPECT_EQ(
      Body(client.Service("POST", "/service/sessions", Credentials("Nobody", "pw_1")))["error"],
      "no_account");
  EXPECT_EQ(
      Body(client.Service("POST", "/service/sessions", Credentials("Player_1", "pw_2")))["error"],
      "wrong_password");
  // A password with a space is refused as a malformed request, not answered as a wrong password.
  EXPECT_EQ(client.Service("POST", "/service/sessions", Credentials("Player_1", "a b")).status,
            400);

  // The backup knows the account: the password is the same one, there is no backup yet.
  EXPECT_EQ(client.CheckId("Player_1", "pw_1").body, qmsrv::answer::kNoData);
  // Signing up on the service already claims the id for the backup: the wrong password is refused
  // although no document is stored yet.
  EXPECT_EQ(client.Upload("Player_1", "pw_2", "<rows/>").body, qmsrv::answer::kAlreadyName);
  EXPECT_EQ(client.Upload("Player_1", "pw_1", "<rows/>").body, qmsrv::answer::kUploaded);
  // And a backup id signs in to the service with its password.
  EXPECT_EQ(client.Upload("Backup_1", "bk_pw", "<rows/>").body, qmsrv::answer::kUploaded);
  // No account was created for Backup_1 through the service; the upload above made it.
  const Answer signedIn =
      client.Service("POST", "/service/sessions", Credentials("Backup_1", "bk_pw"));
  EXPECT_EQ(signedIn.status, 200);
  EXPECT_EQ(Body(signedIn)["account"], "Backup_1");

  // Sign-out ends the session it is sent with, and that one only.
  const std::string second =
      Body(client.Service("POST", "/service/sessions", Credentials("Player_1", "pw_1")))["token"];
  EXPECT_EQ(client.Service("DELETE", "/service/sessions", "", token).status, 204);
  // Nobody has scored on board_a, and reading it still answers 200 with a live session, so the two
  // statuses differ by the token alone.
  EXPECT_EQ(Board("board_a", token).status, 401);
  EXPECT_EQ(Board("board_a", second).status, 200);

  // Failed passwords on the service and on the backup count together: the fifth locks.
  for (int i = 0; i < 3; ++i)
    client.Service("POST", "/service/sessions", Credentials("Player_1", "bad"));
  // Two wrong passwords above, three here: locked for the service and the backup alike.
  EXPECT_EQ(
      Body(client.Service("POST", "/service/sessions", Credentials("Player_1", "pw_1")))["error"],
      "locked");
  EXPECT_EQ(client.CheckId("Player_1", "pw_1").body, qmsrv::answer::kLocked);
}

TEST_P(GameServiceTest, TokensExpiredForgedOrAnotherPlayersAreRefused) {
  StartServer();
  auto& client = Client();
  const std::string alice = Create("alice");
  const std::string bob = Create("bob_2");

  struct Case {
    const char* what;
    std::string token;
    int status;
    const char* error;
  };
  // 401 means the token names no session; 403 means the session is real but belongs to someone
  // else. The hash case shows that the value kept in the database does not itself work as a token.
  const Case cases[] = {
      {"no token", "", 401, "no_session"},
      {"forged token of the right form", std::string(64, 'a'), 401, "no_session"},
      {"not a token", "../../etc/passwd", 401, "no_session"},
      {"the hash the server keeps, sent as a token", qmsrv::GameService::TokenHash(alice), 401,
       "no_session"},
      {"another player's token", bob, 403, "other_account"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All four requests are sent while this list is built, before the first check. Their bodies
    // are otherwise valid, so only the token can be the reason for a refusal.
    for (const Answer& got : {Report("board_a", "alice", 12, c.token),
                              Commit("alice", "game_save_name", "", 10, c.token),
                              client.Service("GET", "/service/saves/alice", "", c.token),
                              client.Service("GET", "/service/achievements/alice", "", c.token)}) {
      EXPECT_EQ(got.status, c.status) << got.body;
      EXPECT_EQ(Body(got)["error"], c.error);
    }
  }
  // A token in the URL is no session.
  EXPECT_EQ(client.Service("GET", "/service/saves/alice?token=" + alice, "").status, 401);
  // Nothing above wrote anything.
  EXPECT_TRUE(Body(Board("board_a", alice))["top"].empty());

  // A token ends 30 days after sign-in.
  Server().Clock().Advance(std::chrono::hours(24 * 30) - 1ms);
  // One millisecond before the 30 days are up the token still works, and at exactly 30 days it
  // does not. The successful report in between does not extend the session.
  EXPECT_EQ(Report("board_a", "alice", 12, alice).status, 200);
  Server().Clock().Advance(1ms);
  EXPECT_EQ(Report("board_a", "alice", 13, alice).status, 401);
}

TEST_P(GameServiceTest, TheDatabaseKeepsOnlyTheTokensHash) {
  if (GetParam() != Backend::Sqlite) GTEST_SKIP() << "read from the SQLite file";
  StartServer();
  const std::string token = Create("alice");
  Server().Stop();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((Place().folder->Path() / "backups.sqlite3").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT token_hash, account_id FROM sessions", -1, &statement, nullptr);
  // A query that failed to prepare leaves the statement null, and sqlite3_step then returns an
  // error, so this assertion covers both steps. The columns may be read only once a row is there.
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  // The text belongs to the statement and is valid only until it is finalized, so both comparisons
  // come first. They compare contents, since the other side is a std::string.
  EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
            qmsrv::GameService::TokenHash(token));
  EXPECT_NE(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), token);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

// Reports reach board_b as bbb 50, then a second later aaa 50 and ccc 60. The expected order is
// therefore ccc, bbb, aaa: score first, then the earlier report.
TEST_P(GameServiceTest, BoardsKeepTheBestScoreAndRankTiesByTheEarlierReport) {
  StartServer();
  const std::string a = Create("aaa"), b = Create("bbb"), c = Create("ccc"), d = Create("ddd");
  // The extra parentheses around the json value keep the macro from splitting its arguments at the
  // commas inside the braces.
  EXPECT_EQ(Body(Report("board_b", "bbb", 50, b)), (json{{"best", 50}, {"raised", true}}));
  // The clock has to move here, or the reports of bbb and aaa would carry the same time and the
  // tie would have no earlier one.
  Server().Clock().Advance(1s);
  EXPECT_EQ(Body(Report("board_b", "aaa", 50, a))["raised"], true);
  EXPECT_EQ(Body(Report("board_b", "ccc", 60, c))["raised"], true);
  // Lower and equal reports change nothing: bbb keeps its earlier place.
  Server().Clock().Advance(1s);
  EXPECT_EQ(Body(Report("board_b", "bbb", 20, b)), (json{{"best", 50}, {"raised", false}}));
  // If an equal score renewed the report's time, bbb would now be later than aaa and drop to rank
  // 3 in the list below.
  EXPECT_EQ(Body(Report("board_b", "bbb", 50, b))["raised"], false);
  // A score of another player's is refused and changes nothing.
  EXPECT_EQ(Report("board_b", "ddd", 1000, a).status, 403);
  EXPECT_EQ(Report("board_b", "ddd", -1, d).status, 400);
  // Another board is another list.
  EXPECT_EQ(Body(Report("board_c", "ddd", 5, d))["best"], 5);

  const json board = Body(Board("board_b", a));
  EXPECT_EQ(board["top"], (json::array({{{"rank", 1}, {"account", "ccc"}, {"score", 60}},
                                        {{"rank", 2}, {"account", "bbb"}, {"score", 50}},
                                        {{"rank", 3}, {"account", "aaa"}, {"score", 50}}})));
  EXPECT_EQ(board["own"], (json{{"rank", 3}, {"account", "aaa"}, {"score", 50}}));
  // ddd has 5 on board_c and two refused reports on board_b, so null shows that neither reached
  // this list.
  EXPECT_TRUE(Body(Board("board_b", d))["own"].is_null());
  // A raised score moves its player past the others, and they each one place down.
  EXPECT_EQ(Body(Report("board_b", "aaa", 70, a))["raised"], true);
  // The order is now aaa 70, ccc 60, bbb 50. Each "own" row follows the token that asks, not a
  // name in the request.
  EXPECT_EQ(Body(Board("board_b", a))["own"],
            (json{{"rank", 1}, {"account", "aaa"}, {"score", 70}}));
  EXPECT_EQ(Body(Board("board_b", b))["own"],
            (json{{"rank", 3}, {"account", "bbb"}, {"score", 50}}));
  EXPECT_EQ(Body(Board("board_b", c))["own"]["rank"], 2);
  EXPECT_EQ(Body(Board("board_b", a, "?top=1"))["top"],
            (json::array({{{"rank", 1}, {"account", "aaa"}, {"score", 70}}})));
  EXPECT_EQ(Board("board_b", a, "?top=0").status, 400);
  // Twenty nines do not fit in 64 bits; the number must be refused, not wrapped or cut to some
  // valid count.
  EXPECT_EQ(Board("board_b", a, "?top=99999999999999999999").status, 400);
  EXPECT_EQ(Board("..", a).status, 400);
}

TEST_P(GameServiceTest, TenScoreReportsAMinutePerAccount) {
  StartServer();
  const std::string a = Create("aaa"), b = Create("bbb");
  // Each report raises the score by one, so the best ends at 10 and a stored 99 would show at
  // once.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(Report("board_a", "aaa", i, a).status, 200) << i;
  const Answer refused = Report("board_a", "aaa", 99, a);
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(Body(refused)["error"], "rate_limited");
  EXPECT_EQ(Body(Board("board_a", a))["own"]["score"], 10);  // the refused one stored nothing
  EXPECT_EQ(Report("board_a", "bbb", 3, b).status, 200);     // another account is not held
  // Exactly 60 seconds are enough, as all ten reports were made without advancing the clock
  // between them.
  Server().Clock().Advance(60s);
  EXPECT_EQ(Body(Report("board_a", "aaa", 99, a))["best"], 99);
}

// A commit replaces the saved game when its play time is at least the stored one: 1000 over 1000
// is written, 999 is not, 5000 is.
TEST_P(GameServiceTest, SavedGamesKeepTheLongestPlayTime) {
  StartServer();
  auto& client = Client();
  const std::string a = Create("aaa");
  EXPECT_EQ(client.Service("GET", "/service/saves/aaa/game_save_name", "", a).status, 404);

  // "one" and "two" in base64; twice the same text under the same name: both written.
  EXPECT_EQ(Body(Commit("aaa", "game_save_name", "b25l", 1000, a))["written"], true);
  EXPECT_EQ(Body(Commit("aaa", "game_save_name", "b25l", 1000, a))["written"], true);
  // A device that played less does not replace it.
  const json lost = Body(Commit("aaa", "game_save_name", "dHdv", 999, a));
  // The refused commit still answers with the saved game that was kept, so its play time reads
  // 1000 and not the 999 just sent.
  EXPECT_EQ(lost["written"], false);
  EXPECT_EQ(lost["save"]["playTimeMs"], 1000);
  json read = Body(client.Service("GET", "/service/saves/aaa/game_save_name", "", a));
  EXPECT_EQ(read["data"], "b25l");
  // The size is that of the decoded data: four base64 characters, "b25l", hold the three bytes of
  // "one".
  EXPECT_EQ(read["bytes"], 3);
  // One that played longer does.
  EXPECT_EQ(Body(Commit("aaa", "game_save_name", "dHdv", 5000, a))["written"], true);
  read = Body(client.Service("GET", "/service/saves/aaa/game_save_name", "", a));
  EXPECT_EQ(read["data"], "dHdv");
  EXPECT_EQ(read["playTimeMs"], 5000);

  // An empty saved game is a saved game; bad data is refused.
  Server().Clock().Advance(1s);
  EXPECT_EQ(Body(Commit("aaa", "other", "", 0, a))["written"], true);
  EXPECT_EQ(Commit("aaa", "other", "not base64!", 10, a).status, 400);
  // The slash adds a path segment, so the request fits no route and gets 404, where a bad value
  // gets 400.
  EXPECT_EQ(Commit("aaa", "a/b", "", 10, a).status, 404);  // no such path
  const json list = Body(client.Service("GET", "/service/saves/aaa", "", a));
  ASSERT_EQ(list["saves"].size(), 2u);
  // By name game_save_name would come first; "other" leads because the clock was advanced before
  // it was written.
  EXPECT_EQ(list["saves"][0]["name"], "other");  // the last modified first
  EXPECT_EQ(client.Service("DELETE", "/service/saves/aaa/other", "", a).status, 204);
  EXPECT_EQ(client.Service("DELETE", "/service/saves/aaa/other", "", a).status, 404);
  EXPECT_EQ(Body(client.Service("GET", "/service/saves/aaa", "", a))["saves"].size(), 1u);
}

// Progress only rises, and the unlock time is set once, by the first report that reaches the
// target.
TEST_P(GameServiceTest, AchievementsKeepTheHighestProgressAndTheirUnlockTime) {
  StartServer();
  auto& client = Client();
  const std::string a = Create("aaa");
  auto report = [&](const char* id, long long progress, long long target) {
    return Body(client.Service("PUT", std::string("/service/achievements/aaa/") + id,
                               json{{"progress", progress}, {"target", target}}.dump(), a));
  };
  EXPECT_EQ(report("clear_5", 3, 5)["unlocked"], false);
  EXPECT_EQ(report("clear_5", 2, 5)["progress"], 3);  // never lowered
  // The time is read before the report and must match exactly, which relies on the test's clock
  // standing still between the two calls.
  const std::int64_t unlockedAt = Server().Clock().NowMs();
  EXPECT_EQ(report("clear_5", 5, 5)["unlockedMs"], unlockedAt);
  Server().Clock().Advance(1h);
  // Progress past the target is kept as 7, while the unlock time stays that of the report an hour
  // earlier.
  EXPECT_EQ(report("clear_5", 7, 5)["unlockedMs"], unlockedAt);
  EXPECT_EQ(report("clear_1", 1, 1)["unlocked"], true);
  EXPECT_EQ(
      client.Service("PUT", "/service/achievements/aaa/clear_1", "{\"progress\":1}", a).status,
      400);
  const json list = Body(client.Service("GET", "/service/achievements/aaa", "", a));
  ASSERT_EQ(list["achievements"].size(), 2u);
  EXPECT_EQ(list["achievements"][1]["id"], "clear_5");
  EXPECT_EQ(list["achievements"][1]["progress"], 7);
}

TEST_P(GameServiceTest, MalformedBodiesAreRefusedWithTheReason) {
  StartServer();
  auto& client = Client();
  const std::string a = Create("aaa");
  // In turn: no text, an array, a cut-off object, null, an id that is a number, a missing
  // password, and a one-letter password. The last one names an existing account, so bad_request
  // shows that the form is checked before the password is compared.
  const char* bodies[] = {"",
                          "[]",
                          "{",
                          "null",
                          "{\"id\":5,\"password\":\"pw\"}",
                          "{\"id\":\"aaa\"}",
                          "{\"id\":\"aaa\",\"password\":\"x\"}"};
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    const Answer got = client.Service("POST", "/service/sessions", body);
    EXPECT_EQ(got.status, 400);
    EXPECT_EQ(Body(got)["error"], "bad_request");
  }
  // Token and account match in both requests, so only the score can be at fault: a fraction is not
  // rounded, and a number in quotes is not converted.
  EXPECT_EQ(client
                .Service("POST", "/service/boards/board_a/scores",
                         "{\"account\":\"aaa\",\"score\":1.5}", a)
                .status,
            400);
  EXPECT_EQ(client
                .Service("POST", "/service/boards/board_a/scores",
                         "{\"account\":\"aaa\",\"score\":\"7\"}", a)
                .status,
            400);
}

TEST_P(GameServiceTest, BrowsersMaySendTheSessionHeader) {
  qmsrv::HttpSettings http;
  http.corsOrigins = {"https://play.example.org"};
  StartServer(http);
  // A browser sends this preflight without the session header, so it has to succeed with no token.
  const Answer preflight =
      Client().Options("/service/saves/aaa/game_save_name",
                       {{"Origin", "https://play.example.org"},
                        {"Access-Control-Request-Method", "PUT"},
                        {"Access-Control-Request-Headers", "x-quillmoor-session, content-type"}});
  EXPECT_EQ(preflight.status, 204);
  // A missing header reads as "", in which the searches below find nothing, so the test fails
  // without reading past the end of the headers.
  auto header = [&](const char* name) {
    auto found = preflight.headers.find(name);
    return found == preflight.headers.end() ? std::string() : found->second;
  };
  EXPECT_NE(header("Access-Control-Allow-Headers").find("X-Quillmoor-Session"), std::string::npos);
  EXPECT_NE(header("Access-Control-Allow-Methods").find("PUT"), std::string::npos);
  // The preflight asked for PUT only; DELETE must be listed as well, as sign-out and removing a
  // saved game use it.
  EXPECT_NE(header("Access-Control-Allow-Methods").find("DELETE"), std::string::npos);
}

// Without this line the TEST_P bodies above have no back end to run on. It makes each of them two
// tests, named after SQLite and PostgreSQL.
QM_ON_EACH_BACKEND(GameServiceTest);

}  // namespace
}  // namespace qmtest
