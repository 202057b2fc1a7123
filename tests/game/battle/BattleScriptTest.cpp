// The battle as `quillmoor --headless --scene Main --script FILE` plays it: the program's own
// set-up and frame loop, the game's registered scenes and the stored keys a lobby would leave.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "app/TempFolder.h"
#include "engine/core/Log.h"

namespace qm::test {
namespace {

TEST(BattleScript, HeadlessRunPlaysAStoredStageToItsResult) {
  // The data directory of the run, so stored keys start empty; the script never sets MyGold, and
  // the 40 it expects counts from nothing.
  TempFolder folder;
  // Six clicks, the second one wrong, give 5 right of 6, which the result rounds to 83%, worth two
  // stars. Stage_1 goes from -1 to 0 with the win, and the retry takes UserAp from 3 to 2. The
  // doubled backslashes hand the script a literal \n, since a real line break would end the
  // command.
  const std::string script =
      "set pref SelectStageNum int 0\n"
      "set pref MinWordNum int 0\n"
      "set pref MaxWordNum int 4\n"
      "set pref SelectHero int 0\n"
      "set pref Hero_0 int 1\n"
      "set pref Stage_0 int 0\n"
      "set pref Stage_1 int -1\n"
      "set pref UserAp int 3\n"
      "until shown Label_Question\n"
      "expect text Label_Top_HeroInfo Lv.1 Lancelot\n"
      "expect text Label_Top_MonsterInfo Lv.1 Orc soldier\n"
      "expect text Label_Score 0 | 0\n"
      "click Bn_Ex0\n"
      "until text Label_Score 1 | 0\n"
      "wait 2.6\n"
      "click Bn_Ex1\n"
      "until text Label_Score 1 | 1\n"
      "wait 2.6\n"
      "click Bn_Ex0\n"
      "wait 3.6\n"
      "click Bn_Ex0\n"
      "wait 3.6\n"
      "click Bn_Ex0\n"
      "wait 3.6\n"
      "click Bn_Ex0\n"
      "until active Star_1 6\n"
      "expect text Label_QuestionResult 6\\n5\\n83%\n"
      "expect pref Stage_0 2\n"
      "expect pref Stage_1 0\n"
      "expect pref MyGold 40\n"
      "wait 1\n"
      "expect pos Panel_Result 0 0\n"
      "click Bn_Retry\n"
      "wait 0.5\n"
      "expect pref UserAp 2\n"
      "expect scene Main\n"
      "until shown Label_Question\n";
  std::ostringstream out, err;
  // Every environment lookup comes back empty, so variables set on the host cannot change the run.
  GameApp app({}, HostEnvironment([](const std::string&) { return std::optional<std::string>(); }));
  app.SetStreams(out, err);
  eng::Log::SetQuiet(true);
  // The fixed seed keeps random draws the same on each run, which the scripted clicks rely on.
  const int status =
      app.Run({"--headless", "--scene", "Main", "--seed", "11", "--data-dir",
               folder.Path().string(), "--script", folder.Write("battle.qms", script).string()});
  eng::Log::SetQuiet(false);
  EXPECT_EQ(status, 0) << err.str();
}

}  // namespace
}  // namespace qm::test
