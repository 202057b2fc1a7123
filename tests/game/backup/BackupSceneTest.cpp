// The backup scene against the real backup server, started by the test on 127.0.0.1: saving
// and saving again, a restore on a fresh data folder that the game then plays on, every
// message of the forms and the server's answers, Cancel, a document of another game, and a
// second restore of the same backup.
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "game/scenes/LobbyScene.h"
#include "server/WireFormat.h"
#include "support/OtherProgram.h"
#include "tests/game/backup/BackupFixture.h"

namespace qm::test {
namespace {

using Web = GameDataWebMgr;

constexpr const char* kFoundSave = "There is data stored on this date.\n2024-05-10";

class BackupSceneTest : public BackupTest {};

TEST_F(BackupSceneTest, SavingTwiceReplacesTheBackupAndAnotherPasswordFindsTheNameTaken) {
  StartGame("game");
  keys::StageKey(0).Set(3);
  Open();
  // Through the controls' names, as a script plays it.
  const auto outcome = Script(
      "click Bn_ShowPanelDataSave\n"
      "type Input_SaveId Knight_7\n"
      "type Input_SavePw pw_1234\n"
      "type Input_SavePwAgain pw_1234\n"
      "click Bn_StartSave\n"
      "expect active Panel_Loading\n"
      "until text Label_SaveLog Save completed.\n"
      "expect inactive Panel_Loading\n"
      "expect text Label_MessageBox Save completed.\n"
      "expect active Panel_DataSave\n"
      "wait 2.1\n"
      "expect inactive Panel_DataSave\n"
      "expect inactive Panel_Message\n");
  EXPECT_EQ(outcome.status, ExitStatus::Ok) << "line " << outcome.line << ": " << outcome.message;
  const std::string first = Player().Restore("Knight_7", "pw_1234").body;
  EXPECT_EQ(first, Document().SaveData());
  EXPECT_NE(first.find("<Data Name='Stage_0' Value='3' Format='i' />"), std::string::npos);

  // The same id and password again: the backup is replaced.
  keys::StageKey(0).Set(2);
  EXPECT_EQ(Save("Knight_7", "pw_1234"), Web::kSaveCompletedMessage);
  EXPECT_NE(Player().Restore("Knight_7", "pw_1234").body.find("Name='Stage_0' Value='2'"),
            std::string::npos);

  // Another password for the id: the name is taken, the form stays open for another try.
  Run(2.1);
  EXPECT_EQ(Save("Knight_7", "other_pw"), Web::kNameUsedMessage);
  EXPECT_TRUE(Active("Panel_DataSave"));
  EXPECT_FALSE(Active("Panel_Message"));
  EXPECT_TRUE(eng::Log::Contains("The Id has already been used."));
  EXPECT_NE(Player().Restore("Knight_7", "pw_1234").body.find("Name='Stage_0' Value='2'"),
            std::string::npos);
}

TEST_F(BackupSceneTest, ARestoreOnAFreshDataFolderBringsTheProgressBackAndTheGamePlaysOnWithIt) {
  StartGame("first device");
  keys::StageKey(0).Set(3);
  keys::StageKey(1).Set(2);
  keys::StageKey(2).Set(0);
  keys::HeroKey(4).Set(3);
  keys::kSelectHero.Set(4);
  keys::kRecDateDailyGold.Set("5/9");
  Store().SetInt("MyGold", 12500);
  Store().SetInt("MyRuby", 40);
  Open();
  ASSERT_EQ(Save("Knight_7", "pw_1234"), Web::kSaveCompletedMessage);
  const auto saved = BackedUpValues(Store());

  StartGame("second device");
  const std::string installedList = keys::kWordData.Get();
  keys::DailyAchieveKey(2).Set(4);  // not carried by the document: stays as it is
  const auto fresh = BackedUpValues(Store());
  ASSERT_NE(fresh, saved);
  Open();
  std::vector<std::string> written;
  Store().SetWriteObserver([&](std::string_view key) { written.emplace_back(key); });
  EXPECT_EQ(Load("Knight_7", "pw_1234"), kFoundSave);
  EXPECT_TRUE(Active("Panel_ReadHeaderInfo"));
  EXPECT_TRUE(written.empty()) << "written before the player confirmed";

  Click("Bn_OkReadData");
  EXPECT_EQ(written.size(), 531u);
  EXPECT_EQ(BackedUpValues(Store()), saved);
  EXPECT_EQ(keys::kWordData.Get(), installedList);
  EXPECT_EQ(keys::DailyAchieveKey(2).Get(), 4);
  Frames(1);
  EXPECT_EQ(Text("Label_MessageBox"), Web::kImportCompleteMessage);
  EXPECT_FALSE(Active("Panel_DataLoad"));
  EXPECT_FALSE(Active("Panel_ReadHeaderInfo"));
  // The restore report marks the backup as used: a second restore of it is refused.
  ASSERT_TRUE(RunUntil([&] { return ServerRequestsTo("usergamedata/downloadcheck.php") == 1; }));
  Run(2.1);
  EXPECT_EQ(Load("Knight_7", "pw_1234"), Web::kDataUsedMessage);

  // The restore is on the second device's disk: opened again, its lobby shows the progress.
  StartGame("second device");
  EXPECT_EQ(BackedUpValues(Store()), saved);
  Open();
  Click("Bn_GoLobby");
  ASSERT_TRUE(RunUntil([&] { return Game().GetScenes().ActiveName() == kIntroSceneName; }, 2));
  Frames(3);
  EXPECT_EQ(Text("Label_MyGold"), "12,500");
  EXPECT_EQ(Text("Label_MyRuby"), "40");
  EXPECT_EQ(Text("Label_HeroLv"), "LV.3");
}

// While another program holds the store's file, the restore is in play but not on disk: the
// disk keeps the old progress whole, the player is told, the backup stays restorable, and
// the next write that gets through puts the whole restore on disk at once.
TEST_F(BackupSceneTest, ARestoreTheDiskCannotTakeYetIsNeverHalfWrittenAndStaysRestorable) {
  StartGame("first device");
  Store().SetInt("MyGold", 12500);
  keys::StageKey(1).Set(2);
  keys::kRecDateDailyGold.Set("5/9");  // (absent, it would come back as "")
  Open();
  ASSERT_EQ(Save("Knight_7", "pw_1234"), Web::kSaveCompletedMessage);
  const auto saved = BackedUpValues(Store());

  StartGame("second device");
  Store().SetBusyTimeout(std::chrono::milliseconds(10));
  Open();
  ASSERT_EQ(Load("Knight_7", "pw_1234"), kFoundSave);
  OtherProgram other(StoreFileOf("second device"));
  ASSERT_EQ(other.HoldWriteLock(), "");
  const auto onDisk = [&](const std::string& key) {
    return other.Number("SELECT value FROM prefs WHERE key = '" + key + "'");
  };
  Click("Bn_OkReadData");
  EXPECT_FALSE(Document().RestoreStored());
  EXPECT_EQ(BackedUpValues(Store()), saved);  // in play
  EXPECT_EQ(onDisk("MyGold"), 0);
  EXPECT_EQ(onDisk("Stage_1"), -1);
  Frames(2);
  EXPECT_EQ(Text("Label_MessageBox"), Web::kImportCompleteMessage);
  EXPECT_EQ(Text("LabelWarningMessage").rfind("Your progress cannot be saved.", 0), 0u)
      << Text("LabelWarningMessage");
  Run(1);
  EXPECT_EQ(ServerRequestsTo("usergamedata/downloadcheck.php"), 0);

  other.Release();
  keys::kPlayCount.Set(1);  // the next write of the game
  EXPECT_EQ(onDisk("MyGold"), 12500);
  EXPECT_EQ(onDisk("Stage_1"), 2);
  Run(2.1);
  Click("Bn_ShowPanelDataLoad");
  EXPECT_EQ(Load("Knight_7", "pw_1234"), kFoundSave);
}

// Ids and passwords that break the rule, and passwords that differ, are refused before any
// request; the server's refusals each show their own message.
TEST_F(BackupSceneTest, EveryFormAndServerFailureShowsItsMessageAndTheFormStaysOpen) {
  StartGame("game");
  Open();
  ASSERT_EQ(Save("Knight_7", "pw_1234"), Web::kSaveCompletedMessage);
  Run(2.1);
  const std::string longest(32, 'x'), tooLong(33, 'x');
  const struct {
    const char* name;
    bool save;
    std::string id, password, again;
    const char* shown;
    bool sent;
  } cases[] = {
      {"a one-letter id", true, "K", "pw_1234", "", Web::kRuleMessage, false},
      {"a blank in the id", true, "Knight 7", "pw_1234", "", Web::kRuleMessage, false},
      {"a blank and passwords that differ", true, "Knight 7", "pw_1234", "pw_9", Web::kRuleMessage,
       false},
      {"a Hangul id", true, "\xea\xb8\xb0\xec\x82\xac", "pw_1234", "", Web::kRuleMessage, false},
      {"a 33-letter id", true, tooLong, "pw_1234", "", Web::kRuleMessage, false},
      {"a 33-letter password", true, "Knight_8", tooLong, "", Web::kRuleMessage, false},
      {"a one-letter repeated password", true, "Knight_8", "pw_1234", "p", Web::kRuleMessage,
       false},
      {"passwords that differ", true, "Knight_8", "pw_1234", "pw_1235",
       Web::kPasswordsDifferMessage, false},
      {"three characters: a letter, _ and a digit", true, "a_1", "b_2", "",
       Web::kSaveCompletedMessage, true},
      {"32 letters", true, longest, longest, "", Web::kSaveCompletedMessage, true},
      {"a one-letter id to restore", false, "K", "pw_1234", "", Web::kRuleMessage, false},
      {"a 33-letter password to restore", false, "Knight_7", tooLong, "", Web::kRuleMessage,
       false},
      {"an id without a backup", false, "Nobody_1", "pw_1234", "", Web::kNoDataMessage, true},
      {"a wrong password", false, "Knight_7", "pw_0000", "", Web::kWrongPasswordMessage, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = static_cast<int>(Server().Log().size());
    if (c.save) {
      StartSave(c.id, c.password, c.again);
    } else {
      StartLoad(c.id, c.password);
    }
    EXPECT_EQ(Active("Panel_Loading"), c.sent);
    ASSERT_TRUE(RunUntilAnswered());
    EXPECT_EQ(Text(c.save ? "Label_SaveLog" : "Label_LoadLog"), c.shown);
    EXPECT_TRUE(Active(c.save ? "Panel_DataSave" : "Panel_DataLoad"));
    Run(2.1);  // the line empties, a completed save's form closes
    EXPECT_EQ(Text(c.save ? "Label_SaveLog" : "Label_LoadLog"), "");
    if (!c.sent) {
      EXPECT_EQ(static_cast<int>(Server().Log().size()), before);
    }
    if (Active("Panel_DataSave")) Click("Bn_HidePanelDataSave");
    if (Active("Panel_DataLoad")) Click("Bn_HidePanelDataLoad");
  }
}

// A locked id and a server that is gone are not the player's doing: the generic messages.
TEST_F(BackupSceneTest, ALockedIdAndAnUnreachableServerShowTheGenericErrors) {
  StartGame("game");
  Open();
  ASSERT_EQ(Save("Knight_7", "pw_1234"), Web::kSaveCompletedMessage);
  for (int failure = 0; failure < 5; ++failure) {
    Run(2.1);
    ASSERT_EQ(Load("Knight_7", "guess_" + std::to_string(failure)), Web::kWrongPasswordMessage);
  }
  Run(2.1);
  EXPECT_EQ(Load("Knight_7", "pw_1234"), Web::kLoadErrorMessage);  // "Locked", status 429
  EXPECT_TRUE(eng::Log::Contains("There was an error HTTP status 429"));
  Click("Bn_HidePanelDataLoad");
  Run(2.1);
  EXPECT_EQ(Save("Knight_7", "guess_9"), Web::kSaveErrorMessage);

  Server().Stop();
  Run(2.1);
  EXPECT_EQ(Save("Knight_8", "pw_1234"), Web::kSaveErrorMessage);
  Click("Bn_HidePanelDataSave");
  EXPECT_EQ(Load("Knight_8", "pw_1234"), Web::kLoadErrorMessage);
  EXPECT_FALSE(Active("Panel_Loading"));
}

TEST_F(BackupSceneTest, CancelWritesNothingAndSendsNoRestoreReport) {
  StartGame("first device");
  Store().SetInt("MyGold", 900);
  Open();
  ASSERT_EQ(Save("Knight_7", "pw_1234"), Web::kSaveCompletedMessage);
  StartGame("second device");
  Open();
  std::vector<std::string> written;
  Store().SetWriteObserver([&](std::string_view key) { written.emplace_back(key); });
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_EQ(Load("Knight_7", "pw_1234"), kFoundSave);
    Click("Bn_CancelReadData");
    EXPECT_FALSE(Active("Panel_ReadHeaderInfo"));
    EXPECT_TRUE(Active("Panel_DataLoad"));
    Run(2.1);
  }
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(ServerRequestsTo("usergamedata/downloadcheck.php"), 0);
  // The backup was not used: it is still there to be restored.
  ASSERT_EQ(Load("Knight_7", "pw_1234"), kFoundSave);
  Click("Bn_OkReadData");
  EXPECT_EQ(keys::kMyGold.Get(), 900);
}

TEST_F(BackupSceneTest, ADocumentThisGameWouldNotWriteWholeIsRefusedBeforeTheConfirmation) {
  StartGame("game");
  Open();
  const std::string ours = Document().SaveData();
  std::string otherGame = ours;
  otherGame.replace(otherGame.find("com.example.quillmoor"), 21, "com.example.othergame");
  std::string badValue = ours;
  badValue.replace(badValue.find("Value='5' Format='i'"), 9, "Value='5x'");
  const struct {
    const char* name;
    std::string document;
  } cases[] = {{"another game's document", otherGame}, {"a value that does not parse", badValue}};
  std::vector<std::string> written;
  Store().SetWriteObserver([&](std::string_view key) { written.emplace_back(key); });
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "Player_" + std::to_string(++n);
    ASSERT_EQ(Player().Upload(id, "pw_1234", c.document).body, qmsrv::answer::kUploaded);
    EXPECT_EQ(Load(id, "pw_1234"), GameDataSaveMgr::kNotSuitableMessage);
    EXPECT_FALSE(Active("Panel_ReadHeaderInfo"));
    Dialog().OkReadData();  // a stray call, with nothing to confirm, does nothing
    Run(2.1);
  }
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(ServerRequestsTo("usergamedata/downloadcheck.php"), 0);
}

TEST_F(BackupSceneTest, QuickSecondClicksSendOneUploadAndWriteOneRestore) {
  StartGame("game");
  Open();
  StartSave("Knight_7", "pw_1234");
  Click("Bn_StartSave");
  ASSERT_TRUE(RunUntilAnswered());
  EXPECT_EQ(Text("Label_SaveLog"), Web::kSaveCompletedMessage);
  Run(2.1);
  EXPECT_EQ(ServerRequestsTo("usergamedata/dataupload.php"), 1);

  ASSERT_EQ(Load("Knight_7", "pw_1234"), kFoundSave);
  int writes = 0;
  Store().SetWriteObserver([&](std::string_view) { ++writes; });
  Click("Bn_OkReadData");
  Dialog().OkReadData();
  EXPECT_EQ(writes, 531);
  Run(1);
  EXPECT_EQ(ServerRequestsTo("usergamedata/downloadcheck.php"), 1);
}

// Each message line empties 2 s after its text was shown, also when a later text came in the
// meantime; the later one's own 2 s then end on an empty line.
TEST_F(BackupSceneTest, AnEarlierMessagesTwoSecondsClearALaterOne) {
  StartGame("game");
  Open();
  StartSave("K", "pw_1234");
  EXPECT_EQ(Text("Label_SaveLog"), Web::kRuleMessage);
  Run(1.0);
  StartSave("Knight_7", "pw_1234", "pw_1235");
  EXPECT_EQ(Text("Label_SaveLog"), Web::kPasswordsDifferMessage);
  Run(0.9);
  EXPECT_EQ(Text("Label_SaveLog"), Web::kPasswordsDifferMessage);
  Run(0.15);
  EXPECT_EQ(Text("Label_SaveLog"), "");
}

TEST_F(BackupSceneTest, TheBackKeyClosesWhatIsOnTopAndThenGoesBackToTheLobby) {
  StartGame("game");
  Open();
  const auto back = [&] {
    Game().GetInput().QueueKeyPress(eng::Key::Escape);
    Frames(2);
  };
  ASSERT_EQ(Save("Knight_7", "pw_1234"), Web::kSaveCompletedMessage);
  Run(2.1);
  ASSERT_EQ(Load("Knight_7", "pw_1234"), kFoundSave);
  back();
  EXPECT_FALSE(Active("Panel_ReadHeaderInfo"));
  EXPECT_TRUE(Active("Panel_DataLoad"));
  back();
  EXPECT_FALSE(Active("Panel_DataLoad"));
  EXPECT_EQ(Game().GetScenes().ActiveName(), kGameDataSaveSceneName);
  back();
  ASSERT_TRUE(RunUntil([&] { return Game().GetScenes().ActiveName() == kIntroSceneName; }, 2));
}

}  // namespace
}  // namespace qm::test
