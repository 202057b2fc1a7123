// Hostile web answers from a server of the test's own on 127.0.0.1: bodies of 100 MB, a head
// trickled one byte a second, redirect loops and redirects to other schemes, invalid UTF-8,
// entity declarations, a list of a million words. The HTTP client refuses each without
// holding more than its cap; the boot goes on within its time-out and stores nothing from a
// refused answer.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/services/HttpClient.h"
#include "game/core/PlayerKeys.h"
#include "game/core/WordListCheck.h"
#include "game/scenes/SceneKit.h"
#include "tests/game/boot/BootFixture.h"

namespace qm::test {
namespace {

using Reply = LocalHttpServer::Reply;
using namespace std::chrono_literals;

constexpr size_t k100MB = 100u * 1000 * 1000;
// What the client may take in before it stops a transfer: its cap and what the sockets'
// buffers hold on the way.
constexpr size_t kMostTakenIn = 16u << 20;

bool PollUntilDone(eng::HttpClient& client, const eng::HttpRequest& request,
                   std::chrono::milliseconds limit = 20s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!request.IsDone() && std::chrono::steady_clock::now() < end) {
    client.Poll();
    std::this_thread::sleep_for(1ms);
  }
  return request.IsDone();
}

// A word list of `count` words, each a valid entry.
std::string ListOf(size_t count) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rows>\n";
  xml.reserve(count * 48);
  for (size_t id = 0; id < count; ++id) {
    xml += "<WORD_" + std::to_string(id) + " English=\"w\" Japanese=\"k\" />\n";
  }
  return xml + "</rows>\n";
}

// The billion laughs: ten levels of ten references each, 10^9 copies of "lol" if expanded.
std::string EntityExpansionList() {
  std::string doctype = "<!DOCTYPE rows [<!ENTITY lol0 \"lol\">";
  for (int level = 1; level <= 9; ++level) {
    doctype += "<!ENTITY lol" + std::to_string(level) + " \"";
    for (int k = 0; k < 10; ++k) doctype += "&lol" + std::to_string(level - 1) + ";";
    doctype += "\">";
  }
  doctype += "]>";
  std::string list = WebList();
  list.insert(list.find("<rows>"), doctype + "\n");
  list.replace(list.find("web-en-0'"), 8, "&lol9;");
  return list;
}

TEST(HostileAnswers, TheClientStopsReadingPastItsCap) {
  LocalHttpServer server;
  eng::HttpClient client;
  server.Serve("/sized", Reply::Huge(k100MB));
  server.Serve("/endless", Reply::Huge(k100MB, false));
  for (const char* path : {"/sized", "/endless"}) {
    SCOPED_TRACE(path);
    auto request = client.Get(server.Url(path));
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_FALSE(request->Succeeded());
    EXPECT_NE(request->Error().find("larger than"), std::string::npos) << request->Error();
    EXPECT_EQ(request->Text(), "");
    EXPECT_LT(server.BodyBytesSent(path), kMostTakenIn);
  }
}

TEST(HostileAnswers, RedirectsStayOnHttpAndHttpsAndNeverLeaveHttps) {
  LocalHttpServer server;
  eng::HttpClient client;
  server.Serve("/loop", Reply::Redirect(302, "/loop"));
  server.Serve("/ping", Reply::Redirect(302, "/pong"));
  server.Serve("/pong", Reply::Redirect(301, "/ping"));
  server.Serve("/to-file", Reply::Redirect(302, "file:///etc/passwd"));
  server.Serve("/to-ftp", Reply::Redirect(302, "ftp://127.0.0.1/list.xml"));
  server.Serve("/to-gopher", Reply::Redirect(302, "gopher://127.0.0.1/list.xml"));
  server.Serve("/to-data", Reply::Redirect(302, "data:text/plain,<?xml"));
  for (const char* path : {"/loop", "/ping", "/to-file", "/to-ftp", "/to-gopher", "/to-data"}) {
    SCOPED_TRACE(path);
    auto request = client.Get(server.Url(path));
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_FALSE(request->Succeeded());
    EXPECT_EQ(request->Text(), "");
  }
  EXPECT_LE(server.CountFor("/loop"), 11) << "ten redirects are followed, no more";

  // http to https is followed: to a port where nobody listens any more, so the followed
  // request fails to connect, not for its scheme.
  int closedPort = 0;
  {
    LocalHttpServer gone;
    closedPort = gone.Port();
  }
  server.Serve("/to-https",
               Reply::Redirect(302, "https://127.0.0.1:" + std::to_string(closedPort) + "/x"));
  auto upgraded = client.Get(server.Url("/to-https"));
  ASSERT_TRUE(PollUntilDone(client, *upgraded));
  EXPECT_FALSE(upgraded->Succeeded());
  EXPECT_EQ(upgraded->Error().find("not supported"), std::string::npos) << upgraded->Error();
  EXPECT_EQ(upgraded->Error().find("disabled"), std::string::npos) << upgraded->Error();
  EXPECT_NE(upgraded->Error().find("connect"), std::string::npos) << upgraded->Error();

  // From https a redirect may lead to https only.
  EXPECT_STREQ(eng::HttpClient::RedirectSchemes("https://example.org/list.xml"), "https");
  EXPECT_STREQ(eng::HttpClient::RedirectSchemes("HTTPS://example.org/list.xml"), "https");
  EXPECT_STREQ(eng::HttpClient::RedirectSchemes("http://example.org/list.xml"), "http,https");
}

TEST(HostileAnswers, AMillionWordListIsRefusedByTheCheckAndByTheCapBeforeIt) {
  const std::string list = ListOf(1'000'000);
  WordListCheck check(WordListCheck::DefaultLanguages(), kit::kLastWordId + 1,
                      WordListCheck::Strength::Download);
  EXPECT_FALSE(check.Run(list));
  EXPECT_NE(check.Reason().find("more than 2000 child elements"), std::string::npos)
      << check.Reason();
  EXPECT_GT(list.size(), eng::HttpClient::kMaxAnswerBytes);
}

// The boot meets each hostile answer, first on the version file, then on the word list after
// a version file that announces a new list: it goes on to the lobby and keeps the stored
// list and version.
class HostileBoot : public BootTest {
 protected:
  void ExpectRefused(const std::string& path, const Reply& reply, const char* logged) {
    eng::Log::SetCapture(true);
    server.Serve(path, reply);
    Open(kBootSceneName);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunUntilScene("Intro", 10));
    // The download's own time-out (3 s of game time, frames keeping pace with the real
    // clock while it waits) is what ends a trickled answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
    EXPECT_TRUE(eng::Log::Contains(logged)) << "no log line containing: " << logged;
    EXPECT_FALSE(eng::Log::Contains("New data save complete."));
    EXPECT_EQ(keys::kWordDataVersion.Get(), 5);
    EXPECT_EQ(keys::kWordData.Get(), StoredList());
  }
};

TEST_F(HostileBoot, HostileVersionFilesKeepTheStoredList) {
  Installed(5);
  server.Serve("/loop", Reply::Redirect(302, "/loop"));
  struct Case {
    const char* name;
    Reply reply;
    const char* logged;
  } cases[] = {
      {"100 MB", Reply::Huge(k100MB), "larger than"},
      {"100 MB without a length", Reply::Huge(k100MB, false), "larger than"},
      {"a head trickled a byte a second", Reply::Trickle(1.0, VersionFile(3)), "No answer from"},
      {"a redirect loop", Reply::Redirect(302, "/loop"), "redirect"},
      {"a redirect to a file", Reply::Redirect(302, "file:///etc/passwd"), "파일 없음"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(kVersionPath, c.reply, c.logged);
    EXPECT_FALSE(eng::Log::Contains("Need Update!!!!!!"));
  }
  EXPECT_LT(server.BodyBytesSent(kVersionPath), 2 * kMostTakenIn);
  EXPECT_EQ(server.CountFor(kWordListPath), 0);
}

TEST_F(HostileBoot, HostileWordListsAreNeverStored) {
  Installed(5);
  server.Serve(kVersionPath, Reply::File(VersionFile(3)));
  server.Serve("/loop", Reply::Redirect(302, "/loop"));
  std::string invalidUtf8 = WebList();
  invalidUtf8.replace(invalidUtf8.find("web-en-40"), 9, "web-\xff\xfe-40");
  std::string overlong = WebList();
  overlong.replace(overlong.find("web-en-41"), 9, "web-\xc0\xaf-41");
  std::string surrogate = WebList();
  surrogate.replace(surrogate.find("web-en-42"), 9, "web-\xed\xa0\x80-42");
  struct Case {
    const char* name;
    Reply reply;
    const char* logged;
  } cases[] = {
      {"100 MB", Reply::Huge(k100MB), "larger than"},
      {"100 MB without a length", Reply::Huge(k100MB, false), "larger than"},
      {"a head trickled a byte a second", Reply::Trickle(1.0, WebList()), "No answer from"},
      {"a redirect loop", Reply::Redirect(302, "/loop"), "redirect"},
      {"a redirect to ftp", Reply::Redirect(302, "ftp://127.0.0.1/list.xml"), "파일 없음"},
      {"invalid UTF-8", Reply::File(invalidUtf8), "not valid UTF-8"},
      {"an overlong encoding", Reply::File(overlong), "not valid UTF-8"},
      {"an encoded surrogate", Reply::File(surrogate), "not valid UTF-8"},
      {"entity expansion", Reply::File(EntityExpansionList()), "document type"},
      {"a million words", Reply::File(ListOf(1'000'000)), "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(kWordListPath, c.reply, c.logged);
    EXPECT_TRUE(eng::Log::Contains("Need Update!!!!!!"));
  }
  EXPECT_LT(server.BodyBytesSent(kWordListPath), 2 * kMostTakenIn);
}

}  // namespace
}  // namespace qm::test
