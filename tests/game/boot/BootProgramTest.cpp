// The start of the game as the program runs it headless, driven by scripts: a first start
// whose web server never answers (the frames keep pace with the real clock while the request
// waits, so the 3-second time-out is 3 real seconds), then a second start that finds a new
// word list.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "game/scenes/GameScenes.h"
#include "tests/game/boot/BootFixture.h"

namespace qm::test {
namespace {

using Reply = LocalHttpServer::Reply;

class BootProgram : public ::testing::Test {
 protected:
  BootProgram() {
    eng::Log::SetQuiet(true);
    std::filesystem::create_directories(folder.Path() / "assets" / "text");
    folder.Write("assets/text/WordList.xml", ShippedList());
    config = folder.Write("web.toml", "[web]\nversion_url = \"" + server.Url(kVersionPath) +
                                          "\"\nwordlist_url = \"" + server.Url(kWordListPath) +
                                          "\"\npost_url = \"" + server.Url(kPostPath) + "\"\n");
  }
  ~BootProgram() override { eng::Log::SetQuiet(false); }

  int RunScript(const std::string& script) {
    GameApp app(
        [](eng::SceneManager& scenes) {
          RegisterGameScenes(scenes);
          scenes.Register("Intro", [](eng::SceneTree& t) { t.Create("LobbyStandIn"); });
        },
        HostEnvironment([this](const std::string& name) -> std::optional<std::string> {
          if (name == "QUILLMOOR_ASSETS") return (folder.Path() / "assets").string();
          return std::nullopt;
        }));
    app.SetStreams(out, err);
    return app.Run({"--headless", "--data-dir", (folder.Path() / "data").string(), "--config",
                    config.string(), "--script", folder.Write("run.qms", script).string()});
  }

  LocalHttpServer server;
  TempFolder folder;
  std::filesystem::path config;
  std::ostringstream out, err;
};

TEST_F(BootProgram, AFirstStartWaitsRealSecondsForASilentServerThenAnUpdateFollows) {
  server.Serve(kVersionPath, Reply::Hang());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunScript("until scene Story 10\n"
                      "expect log No answer from\n"
                      "expect pref WordDataVersion 0\n"
                      "until active Bn_Next 5\n"
                      "expect text Label_SpeakerName Hero\n"),
            0)
      << err.str();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

  server.Serve(kVersionPath, Reply::File(VersionFile(2)));
  server.Serve(kWordListPath, Reply::File(WebList()));
  EXPECT_EQ(RunScript("until scene Intro 10\n"
                      "expect log New data save complete.\n"
                      "expect pref WordDataVersion 2\n"),
            0)
      << err.str();
}

}  // namespace
}  // namespace qm::test
