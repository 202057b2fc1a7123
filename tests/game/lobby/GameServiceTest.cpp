// The lobby's game service, played through its controls, once against the real server of the
// test (on 127.0.0.1) and once against the local stand-in: sign-in first when signed out,
// the accounts shared with the backup, the leaderboards, the achievements, and the cloud save
// from the first commit to a restore on another device.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/services/LocalGameService.h"
#include "engine/services/ServerGameService.h"
#include "engine/ui/SpringPosition.h"
#include "game/core/SaveDocument.h"
#include "game/lobby/GpgsMgr.h"
#include "game/scenes/LobbyScene.h"
#include "tests/game/backup/BackupFixture.h"

namespace qm::test {
namespace {

enum class Carrier { Server, Local };

class GameServiceTest : public BackupTest, public ::testing::WithParamInterface<Carrier> {
 protected:
  GameServiceTest() {
    _drawn = true;
    // Every device of a test speaks to one service: the server, or one stand-in file.
    _makeGameService = [this](const std::filesystem::path&) -> std::unique_ptr<eng::GameService> {
      if (GetParam() == Carrier::Server)
        return std::make_unique<eng::ServerGameService>(ServerUrl());
      std::filesystem::create_directories(Folders() / "service");
      return std::make_unique<eng::LocalGameService>(Folders() / "service");
    };
  }

  // A game on the data folder `device`, in the lobby.
  void EnterLobby(const std::string& device = "phone") {
    StartGame(device);
    Open(kIntroSceneName);
  }
  bool Shown(const std::string& panel) {
    eng::SceneObject* o = Tree().FindAny(panel);
    return o && o->LocalPosition().x < 1 && o->LocalPosition().x > -1;
  }
  // Clicks a control of the controls' panel (opening it first).
  void Press(const std::string& control) {
    if (!Shown("Panel_GameService")) {
      Click("Bn_Open_GameService");
      Run(1.2);
    }
    Click(control);
  }
  // Signs in (or creates the account) through the sign-in panel and waits for the answer.
  bool SignIn(const std::string& id, const std::string& password, bool create = false) {
    Press("Bn_SignIn");
    Run(1.2);
    Type("Input_ServiceId", id);
    Type("Input_ServicePw", password);
    Click(create ? "Bn_ServiceCreate" : "Bn_ServiceSignIn");
    return RunUntil([&] { return eng::GameServices::Get().IsSignedIn() || !SignInBusy(); }, 20) &&
           eng::GameServices::Get().IsSignedIn();
  }
  bool SignInBusy() {
    const std::string line = Text("Label_ServiceSignInLog");
    return line == "Signing in..." || line == "Creating the account...";
  }
  // Runs until the log has the line; false after the limit.
  bool RunUntilLogged(const std::string& line, double limit = 20) {
    return RunUntil([&] { return eng::Log::Contains(line); }, limit);
  }
  int Logged(const std::string& text) {
    int n = 0;
    for (const std::string& line : eng::Log::Captured()) n += line.find(text) != std::string::npos;
    return n;
  }
  GpgsMgr& Gpgs() { return *GpgsMgr::_gpgsMgr; }
};

TEST_P(GameServiceTest, SignedOutEveryControlSignsInInsteadAndDoesNothingElse) {
  EnterLobby();
  const char* controls[] = {"Bn_Leaderboard", "Bn_Achievements", "Bn_SaveToCloud",
                            "Bn_LoadFromCloud", "Bn_SavedGames"};
  for (const char* control : controls) {
    SCOPED_TRACE(control);
    // Reached as a finger reaches it: the opener, then the control on its panel.
    const auto outcome =
        Script(std::string("tap Bn_Open_GameService\nwait 1.2\ntap ") + control + "\nwait 1.2\n");
    EXPECT_EQ(outcome.status, ExitStatus::Ok) << outcome.message;
    EXPECT_TRUE(Shown("Panel_ServiceSignIn"));
    EXPECT_FALSE(Shown("Panel_Leaderboard"));
    EXPECT_FALSE(Shown("Panel_Achievements"));
    EXPECT_FALSE(Shown("Panel_SavedGames"));
    // The back key closes the sign-in panel first, then the controls' panel.
    Script("key back\nwait 1.2\n");
    EXPECT_FALSE(Shown("Panel_ServiceSignIn"));
    EXPECT_TRUE(Shown("Panel_GameService"));
    Script("key back\nwait 1.2\n");
    EXPECT_FALSE(Shown("Panel_GameService"));
  }
  EXPECT_EQ(Logged("Saving progress to the cloud"), 0);
  EXPECT_EQ(Logged("Loading game progress from the cloud."), 0);
  if (GetParam() == Carrier::Server) {
    EXPECT_EQ(ServerRequestsTo("service/"), 0);
  }
}

TEST_P(GameServiceTest, OneAccountWithTheBackupAndOnlyTheTokenKept) {
  EnterLobby();
  Press("Bn_SignIn");
  Run(1.2);
  Type("Input_ServiceId", "a");
  Type("Input_ServicePw", "pw_1234");
  Click("Bn_ServiceSignIn");
  EXPECT_EQ(Text("Label_ServiceSignInLog"), "Only alphabets and numbers should be used.");
  Type("Input_ServiceId", "Knight_7");
  Click("Bn_ServiceSignIn");
  EXPECT_TRUE(RunUntil([&] { return !SignInBusy(); }));
  EXPECT_EQ(Text("Label_ServiceSignInLog"), "There is no account of this id. Create one?");

  ASSERT_TRUE(SignIn("Knight_7", "pw_1234", true));
  EXPECT_FALSE(Shown("Panel_ServiceSignIn"));
  EXPECT_EQ(Text("Label_ServiceAccount"), "Signed in as Knight_7");
  EXPECT_EQ(keys::kGameServiceAccount.Get(), "Knight_7");
  const std::string token = keys::kGameServiceToken.Get();
  EXPECT_EQ(token.size(), 64u);
  // The password is nowhere in the store.
  for (const keys::KeyInfo& key : keys::KeyTable()) {
    EXPECT_EQ(Store().TextOf(key._name).value_or("").find("pw_1234"), std::string::npos)
        << key._name;
  }
  EXPECT_EQ(Store().TextOf("GameServiceToken").value_or(""), token);

  // The session is still there when the game starts again.
  EnterLobby();
  EXPECT_TRUE(eng::GameServices::Get().IsSignedIn());
  Press("Bn_SignOut");
  Run(0.5);
  EXPECT_FALSE(eng::GameServices::Get().IsSignedIn());
  EXPECT_EQ(keys::kGameServiceToken.Get(), "");
  EXPECT_EQ(Text("Label_ServiceAccount"), "Not signed in");

  EXPECT_FALSE(SignIn("Knight_7", "wrong_pw"));
  EXPECT_EQ(Text("Label_ServiceSignInLog"), "The password is incorrect.");
  Click("Bn_ServiceCreate");
  EXPECT_TRUE(RunUntil([&] { return !SignInBusy(); }));
  EXPECT_EQ(Text("Label_ServiceSignInLog"), "The name is already used.");
  EXPECT_TRUE(SignIn("Knight_7", "pw_1234"));

  if (GetParam() == Carrier::Server) {
    // The backup knows the account by the same password.
    auto player = Player();
    EXPECT_EQ(player.Upload("Knight_7", "other_pw", "<rows/>").body, "AlreadyName");
    EXPECT_EQ(player.Upload("Knight_7", "pw_1234", "<rows/>").body, "Uploaded!");
  }
}

TEST_P(GameServiceTest, OnlyDungeonsWithAScoreAreReportedAndTheBoardShowsRanks) {
  EnterLobby();
  const int scores[] = {0, 37, 0, 12};
  for (int i = 0; i < 4; ++i) keys::InfiniteDungeonScoreKey(i).Set(scores[i]);
  ASSERT_TRUE(SignIn("Knight_7", "pw_1234", true));
  Press("Bn_Leaderboard");
  ASSERT_TRUE(RunUntil([&] { return Text("Label_BoardStatus") != "Loading..."; }));
  EXPECT_EQ(Logged("score reported to"), 2);
  EXPECT_EQ(Logged("score reported to infinitedungeon_b_high_score (Success, best 37)"), 1);
  EXPECT_EQ(Logged("score reported to infinitedungeon_d_high_score (Success, best 12)"), 1);
  Run(1.2);
  EXPECT_TRUE(Shown("Panel_Leaderboard"));
  EXPECT_EQ(Text("Label_BoardStatus"), "No scores yet.");  // dungeon A
  EXPECT_EQ(Text("Label_BoardOwn"), "You have no score on this board yet.");

  Click("Bn_Board_1");
  ASSERT_TRUE(RunUntil([&] { return Text("Label_BoardScore_0") == "37"; }));
  EXPECT_EQ(Text("Label_BoardTitle"), "Infinite dungeon B");
  EXPECT_EQ(Text("Label_BoardRank_0"), "1");
  EXPECT_EQ(Text("Label_BoardName_0"), "Knight_7");
  EXPECT_EQ(Text("Label_BoardOwn"), "Your rank: 1   Score: 37");
  EXPECT_EQ(Text("Label_BoardName_1"), "");
  // The back key closes the board, then the controls' panel.
  Script("key back\nwait 1.2\n");
  EXPECT_FALSE(Shown("Panel_Leaderboard"));
  EXPECT_TRUE(Shown("Panel_GameService"));
}

TEST_P(GameServiceTest, AchievementsCountTheFirstClearsOfOrdinaryStages) {
  EnterLobby();
  for (int stage = 0; stage < 6; ++stage) keys::StageKey(stage).Set(1 + stage % 3);
  keys::InfiniteDungeonKey(0).Set(0);  // open: the dungeons are never cleared
  ASSERT_TRUE(SignIn("Knight_7", "pw_1234", true));
  Press("Bn_Achievements");
  ASSERT_TRUE(RunUntil([&] { return Text("Label_AchievementsStatus") == ""; }));
  Run(1.2);
  EXPECT_TRUE(Shown("Panel_Achievements"));
  const char* expected[] = {"[06d6a0]Unlocked", "[06d6a0]Unlocked", "6/10", "6/50", "6/100"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Text("Label_AchievementProgress_" + std::to_string(i)), expected[i]) << i;
  }
  // The Part's three operations only sign in when signed out; signed in they report nothing.
  const int reportsBefore =
      GetParam() == Carrier::Server ? ServerRequestsTo("service/achievements") : 0;
  Gpgs().UnlockAchievementA();
  Gpgs().UnlockAchievementB();
  Gpgs().IncrementAchievement(3);
  Gpgs().ReportTime(100);
  Run(0.5);
  if (GetParam() == Carrier::Server) {
    EXPECT_EQ(ServerRequestsTo("service/achievements"), reportsBefore);
  }
  Script("key back\nwait 1.2\n");
  EXPECT_FALSE(Shown("Panel_Achievements"));
}

TEST_P(GameServiceTest, CloudSaveRestoredOnAnotherDeviceThroughOneTransaction) {
  EnterLobby("first");
  ASSERT_TRUE(SignIn("Knight_7", "pw_1234", true));
  // Nothing saved yet: loading logs it and changes nothing.
  std::vector<std::string> written;
  Store().SetWriteObserver([&](std::string_view key) { written.emplace_back(key); });
  Press("Bn_LoadFromCloud");
  ASSERT_TRUE(RunUntilLogged("No data saved to the cloud yet..."));
  EXPECT_TRUE(eng::Log::Contains("Loading game progress from the cloud."));
  EXPECT_TRUE(eng::Log::Contains("SaveGameLoaded, success=Success"));
  EXPECT_FALSE(Shown("Panel_CloudRestore"));
  Store().SetWriteObserver({});
  EXPECT_TRUE(written.empty());

  // Two saves in a row commit the same text under the same name.
  Store().SetInt("MyGold", 4321);
  keys::StageKey(3).Set(2);
  keys::kPlayTimeSeconds.Set(600);
  for (int save = 1; save <= 2; ++save) {
    Press("Bn_SaveToCloud");
    ASSERT_TRUE(RunUntil([&] { return Logged("Game  written") == save; })) << save;
  }
  EXPECT_EQ(Logged("Saving progress to the cloud... filename: game_save_name"), 2);
  const std::string document = Gpgs().m_saveData;
  EXPECT_EQ(SaveDocument::Read(document, "com.example.quillmoor").writes.size(),
            SaveDocument::CarriedKeyCount());

  // Another device: its own progress, then the cloud's.
  EnterLobby("second");
  ASSERT_TRUE(SignIn("Knight_7", "pw_1234"));
  Store().SetInt("MyGold", 7);
  Press("Bn_LoadFromCloud");
  ASSERT_TRUE(RunUntil([&] { return Shown("Panel_CloudRestore"); }));
  EXPECT_EQ(Text("Label_CloudRestore"),
            "A cloud save of 2024-05-10 was found.\nRestore it? It replaces\nthe progress on "
            "this device.");
  std::vector<std::string> committed;
  Store().SetCommitObserver(
      [&](std::string_view key, const auto&) { committed.emplace_back(key); });
  int commits = 0;
  Store().SetWriteObserver([&](std::string_view) { commits += Store().TransactionDepth() > 0; });
  Click("Bn_RestoreCloud");
  Click("Bn_RestoreCloud");  // once only
  Store().SetWriteObserver({});
  Store().SetCommitObserver({});
  EXPECT_EQ(committed.size(), SaveDocument::CarriedKeyCount());
  EXPECT_EQ(static_cast<size_t>(commits), SaveDocument::CarriedKeyCount());  // all inside one
  EXPECT_EQ(keys::kMyGold.Get(), 4321);
  EXPECT_EQ(keys::StageKey(3).Get(), 2);
  // The lobby is built anew from the store: its gold label shows the restored amount.
  Frames(3);
  EXPECT_EQ(eng::Scenes::ActiveName(), kIntroSceneName);
  ASSERT_TRUE(RunUntil([&] { return Text("Label_MyGold") == "4,321"; }, 5));
  Frames(30);
  EXPECT_EQ(keys::kMyGold.Get(), 4321);
}

TEST_P(GameServiceTest, AConflictKeepsTheSaveWithTheLongestPlayTime) {
  EnterLobby("long");
  ASSERT_TRUE(SignIn("Knight_7", "pw_1234", true));
  Store().SetInt("MyGold", 5000);
  keys::kPlayTimeSeconds.Set(3600);
  Press("Bn_SaveToCloud");
  ASSERT_TRUE(RunUntilLogged("Game  written"));

  EnterLobby("short");
  ASSERT_TRUE(SignIn("Knight_7", "pw_1234"));
  Store().SetInt("MyGold", 10);
  keys::kPlayTimeSeconds.Set(60);
  Press("Bn_SaveToCloud");
  ASSERT_TRUE(RunUntilLogged("Error saving game: Conflict"));
  // What the cloud holds is the longer game's.
  Press("Bn_LoadFromCloud");
  ASSERT_TRUE(RunUntil([&] { return Shown("Panel_CloudRestore"); }));
  Click("Bn_RestoreCloud");
  EXPECT_EQ(keys::kMyGold.Get(), 5000);
  // Played longer now, this device's save wins.
  Frames(3);
  keys::kPlayTimeSeconds.Set(4000);
  Store().SetInt("MyGold", 6000);
  Press("Bn_SaveToCloud");
  ASSERT_TRUE(RunUntil([&] { return Logged("Game  written") == 2; }));
}

TEST_P(GameServiceTest, ThePickerListsAtMostFiveSavedGamesAndDeletes) {
  EnterLobby();
  ASSERT_TRUE(SignIn("Knight_7", "pw_1234", true));
  for (int i = 0; i < 6; ++i) {
    Gpgs().m_saveName = "slot_" + std::to_string(i);
    Gpgs().SaveToCloud();
    ASSERT_TRUE(RunUntil([&] { return Logged("Game  written") == i + 1; }));
    eng::Engine::Current().GetClock().Advance(60);
    if (GetParam() == Carrier::Server) Server().Clock().Advance(std::chrono::minutes(1));
  }
  Press("Bn_SavedGames");
  ASSERT_TRUE(RunUntil([&] { return Text("Label_SavedGamesStatus") != "Loading..."; }));
  Run(1.2);
  EXPECT_EQ(Text("Label_Title_SavedGames"), "Select saved game");
  for (int row = 0; row < 5; ++row) EXPECT_TRUE(Active("SavedGame_" + std::to_string(row))) << row;
  EXPECT_EQ(Text("Label_SavedGame_0").substr(0, 6), "slot_5");  // the last saved first
  Click("SavedGame_0");
  EXPECT_TRUE(eng::Log::Contains("Saved game selected: slot_5"));
  Click("Bn_DeleteSavedGame_0");
  ASSERT_TRUE(RunUntil([&] { return Text("Label_SavedGame_0").substr(0, 6) == "slot_4"; }));
  EXPECT_TRUE(Active("SavedGame_4"));  // slot_0 comes into the five
  EXPECT_EQ(Text("Label_SavedGame_4").substr(0, 6), "slot_0");
  Script("key back\nwait 1.2\n");
  EXPECT_FALSE(Shown("Panel_SavedGames"));
}

INSTANTIATE_TEST_SUITE_P(Carriers, GameServiceTest,
                         ::testing::Values(Carrier::Server, Carrier::Local), [](const auto& info) {
                           return info.param == Carrier::Server ? "Server" : "LocalStandIn";
                         });

// --- the play-time counter ---

TEST(PlayTimeCounterTest, CountsEveryTenSecondsAndAtTheSceneChange) {
  eng::EngineSetup setup;
  setup.resources.Add(QM_BUILD_ASSETS);
  setup.resources.Add(QM_SOURCE_ASSETS);
  eng::Engine engine(std::move(setup));
  eng::Log::SetQuiet(true);
  RegisterGameScenes(engine.GetScenes());
  InstallMgr install;
  install._defaultWordDataTxt = LobbyWordList();
  install.FirstDataCreat();
  engine.GetScenes().Load(kIntroSceneName);
  auto run = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Frame(1.0 / 60);
  };
  run(9.5);
  EXPECT_EQ(keys::kPlayTimeSeconds.Get(), 0);
  run(1);
  EXPECT_EQ(keys::kPlayTimeSeconds.Get(), 10);
  engine.SetFocus(false);  // away from the game: not counted
  run(30);
  EXPECT_EQ(keys::kPlayTimeSeconds.Get(), 10);
  engine.SetFocus(true);
  run(4);
  engine.GetScenes().Load(kIntroSceneName);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(keys::kPlayTimeSeconds.Get(), 14);
  eng::Log::SetQuiet(false);
}

}  // namespace
}  // namespace qm::test
