// The lobby's post-file download: what it accepts, its 5-second time-out, a download whose
// object goes away before the answer, and the accepted file reaching the lobby's mailbox.
#include <string>
#include <string_view>

#include "game/core/InstallMgr.h"
#include "game/core/LoadDataFromWeb.h"
#include "game/core/WebDataDownload.h"
#include "game/scenes/LobbyScene.h"
#include "tests/game/boot/BootFixture.h"

namespace qm::test {
namespace {

using Reply = LocalHttpServer::Reply;

// A minimal accepted file: one post row, Post_0, under the root. The lobby test below shows it as
// PostItem_0, with its Name in square brackets.
const std::string kPostFile =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rows>\n  <Version Version=\"1.0.0\" />\n"
    "  <Post_0 Id=\"1\" Kind=\"1\" Name=\"Welcome\" Info=\"A gift\" Reward=\"500\" UserId=\"\" />\n"
    "</rows>\n";

class PostFileDownload : public BootTest {
 protected:
  // Gives the component its address before a frame runs, and returns the object so that a test can
  // destroy it in mid-download.
  eng::SceneObject* StartDownload() {
    eng::SceneObject* obj = tree.Create("LoadDataFromWeb");
    obj->AddComponent<LoadDataFromWeb>()->path = server.Url(kPostPath);
    return obj;
  }
  // True once one of the three outcomes has been logged. It reads the captured log, so an outcome
  // left from an earlier download would also count.
  static bool Ended() {
    return LoggedLine(WebDataDownload::kSucceededLog) || LoggedLine(WebDataDownload::kMissingLog) ||
           LoggedLine(WebDataDownload::kTimedOutLog);
  }
};

TEST_F(PostFileDownload, OnlyAFinishedXmlAnswerWithA2xxStatusIsHandedOn) {
  struct Case {
    const char* name;
    Reply reply;
    const char* outcome;
  } cases[] = {
      {"the post file", Reply::File(kPostFile), WebDataDownload::kSucceededLog},
      {"through a redirect", Reply::Redirect(302, "/posts"), WebDataDownload::kSucceededLog},
      {"an XML error page", Reply::Status(404, kPostFile), WebDataDownload::kMissingLog},
      {"not XML", Reply::File("Post_0 gold"), WebDataDownload::kMissingLog},
      {"an empty body", Reply::File(""), WebDataDownload::kMissingLog},
  };
  server.Serve("/posts", Reply::File(kPostFile));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the capture afresh. With the last case's outcome still in the log, Ended would hold
    // at once and the mailbox check would see an old line.
    eng::Log::SetCapture(true);
    server.Serve(kPostPath, c.reply);
    StartDownload();
    ASSERT_TRUE(RunUntil(Ended, 1));
    EXPECT_TRUE(LoggedLine(c.outcome));
    // The string_view makes this compare the text, not the addresses of two C strings.
    const bool accepted = std::string_view(c.outcome) == WebDataDownload::kSucceededLog;
    // The scene here has no mailbox, so this complaint is the sign that the file was handed on; a
    // refused answer must not get that far.
    EXPECT_EQ(eng::Log::Contains("there is no mailbox"), accepted);
  }
}

TEST_F(PostFileDownload, ASilentServerIsGivenUpAfterFiveSeconds) {
  server.Serve(kPostPath, Reply::Hang());
  StartDownload();
  const double start = eng::Time::GameTime();
  ASSERT_TRUE(RunUntil(Ended, 6));
  const double took = eng::Time::GameTime() - start;
  EXPECT_GT(took, 5.0);
  // The time-out is noticed on a frame, not at an exact moment, so a few frames of slack are
  // allowed.
  EXPECT_LE(took, 5.0 + 4 * kFrame);
  EXPECT_TRUE(LoggedLine(WebDataDownload::kTimedOutLog));
  // Giving up must also drop the request, not just log the time-out.
  EXPECT_EQ(engine.GetHttp().PendingCount(), 0);
}

TEST_F(PostFileDownload, ADownloadWhoseObjectGoesAwayStopsPending) {
  server.Serve(kPostPath, Reply::Hang());
  eng::SceneObject* downloader = StartDownload();
  // Waits until the server has counted the request, so that the object is destroyed with a
  // download really in flight.
  ASSERT_TRUE(RunUntil([&] { return server.CountFor(kPostPath) == 1; }, 1));
  EXPECT_EQ(engine.GetHttp().PendingCount(), 1);
  tree.Destroy(downloader);
  Frame();
  Frame();
  EXPECT_EQ(engine.GetHttp().PendingCount(), 0);
  // A download that is dropped with its object reports no outcome, not even a time-out.
  EXPECT_FALSE(Ended());
}

TEST_F(PostFileDownload, TheLobbysMailboxListsTheDownloadedFile) {
  engine.GetScenes().Register(kIntroSceneName, BuildLobbyScene);  // the real lobby
  // Creates the first-run data directly, because this test opens the lobby without passing through
  // the boot scene.
  InstallMgr install;
  install._defaultWordDataTxt = ShippedList();
  install.FirstDataCreat();
  server.Serve(kPostPath, Reply::File(kPostFile));
  // StartDownload is not used here: the lobby asks for the post file itself, and the request count
  // at the end must be one.
  Open(kIntroSceneName);
  ASSERT_TRUE(RunUntilActive("PostItem_0", 2));
  Frame();
  EXPECT_NE(tree.Find("Icon_PostBadge"), nullptr);
  eng::SceneObject* name = tree.Find("PostItem_0")->FindChild("Label_ItemName");
  EXPECT_EQ(name->GetComponent<eng::Label>()->Text(), "[Welcome]");
  EXPECT_FALSE(eng::Log::Contains("there is no mailbox"));
  EXPECT_EQ(server.CountFor(kPostPath), 1);
}

}  // namespace
}  // namespace qm::test
