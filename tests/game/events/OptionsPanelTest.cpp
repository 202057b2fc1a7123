// The options panel in the real lobby beyond its sound and romanization switches: the daily
// reminder and its switch, the support mail, the more-games link on each platform, the way
// into the backup scene, the version label, and the sound switches' edge cases.
#include <string>
#include <vector>

#include "app/AppConfig.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/services/LocalNotifications.h"
#include "game/events/NotificationMgr.h"
#include "game/events/OptionMgr.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {
namespace {

using namespace eng;

// Clicks the panel's controls by script and reads each result where it ends up: in the store, the
// scheduled notifications, the opened addresses, the log or the audio volumes. The addresses
// expected in the mail and more-games tests come from settings put in before the engine is built.
// Opened addresses pile up over a test and reminders outlast a scene load, so tests that run
// several cases clear the first and count the second.
class OptionsPanelTest : public LobbyTest {
 protected:
  // The lobby with the build's default support address and publisher pages.
  OptionsPanelTest() : LobbyTest(WithPages()) {}
  // Static because it runs to make the base class's argument, before this object exists. Only the
  // three listed keys take the build's defaults; the rest stays as MakeSetup gives it.
  static EngineSetup WithPages() {
    EngineSetup setup = MakeSetup();
    const ConfigValues defaults = AppConfig::Defaults();
    for (const char* key : {"support.mail", "store.android_publisher", "store.ios_publisher"}) {
      setup.config.Set(key, defaults.Get(key));
    }
    return setup;
  }

  std::vector<ScheduledNotification> Reminders() { return Notifications::Scheduled(); }
  const std::vector<std::string>& Opened() { return engine.GetApp().openedUrls; }
};

TEST_F(OptionsPanelTest, FirstStartStoresTheReminderOnWithoutSchedulingOne) {
  ASSERT_FALSE(Store().HasKey("Notification"));
  EnterLobby();
  // The switch is kept as the text "True" or "False", not as a number.
  EXPECT_EQ(Store().GetString("Notification"), "True");
  EXPECT_TRUE(Active("CheckMarkNoti"));
  // Only a switch schedules the reminder.
  EXPECT_TRUE(Reminders().empty());
  EXPECT_EQ(Text("Label_BuildVersions"), "Build Versions : " + Application::Version());
}

TEST_F(OptionsPanelTest, OffAndOnLeaveExactlyOneReminderDueADayAfterTheLastSwitch) {
  EnterLobby();
  // The first press after a start turns a stored "True" off (the switch starts from it).
  EXPECT_SCRIPT(
      "click Bn_Open_Option\n"
      "click Bn_Notification\n"
      "expect pref Notification False\n"
      "expect inactive CheckMarkNoti\n");
  EXPECT_TRUE(Reminders().empty());
  // The time that passes here separates the two switch-on moments, so that the due time can show
  // which of them counted.
  Run(30);
  EXPECT_SCRIPT(
      "click Bn_Notification\n"
      "expect pref Notification True\n"
      "expect active CheckMarkNoti\n");
  const double switchedOn = Clock::NowEpoch();
  Run(5);
  // Off and on again: the first press has to drop the waiting reminder, or two would be left.
  EXPECT_SCRIPT("click Bn_Notification\nclick Bn_Notification\n");
  const double lastSwitch = Clock::NowEpoch();
  const auto reminders = Reminders();
  ASSERT_EQ(reminders.size(), 1u);
  // 24 * 3600 is 86400 seconds, counted from the last press and not from the first switch-on or
  // the start of the lobby.
  EXPECT_DOUBLE_EQ(reminders[0].dueEpoch, lastSwitch + 24 * 3600);
  EXPECT_GT(reminders[0].dueEpoch, switchedOn + 24 * 3600);
  EXPECT_EQ(reminders[0].content.title, "The princess is waiting.");
  EXPECT_NE(reminders[0].content.message.find("Korean"), std::string::npos);
  EXPECT_EQ(reminders[0].content.smallIcon, "Icon_Crown");
  EXPECT_EQ(reminders[0].content.smallIconColor, Color(1, 0.3f, 0.15f, 1));
}

TEST_F(OptionsPanelTest, TheSwitchStartsFromWhatIsStored) {
  // "True" and "true" read as on and the other texts here as off. A press turns that reading round
  // and stores the usual spelling, so "maybe" becomes "True".
  struct Case {
    const char* stored;
    bool on;
  } cases[] = {{"True", true}, {"true", true}, {"False", false}, {"maybe", false}, {"", false}};
  for (const Case& c : cases) {
    Store().SetString("Notification", c.stored);
    engine.GetScenes().Load(kIntroSceneName);
    Frames(3);
    EXPECT_EQ(Active("CheckMarkNoti"), c.on) << c.stored;
    EXPECT_SCRIPT("click Bn_Notification\n");
    EXPECT_EQ(Store().GetString("Notification"), c.on ? "False" : "True") << c.stored;
    // The last three cases each switch the reminder on with no switch-off between them, and the
    // count is still 1, so reminders do not pile up.
    EXPECT_EQ(Reminders().size(), c.on ? 0u : 1u) << c.stored;
  }
}

TEST_F(OptionsPanelTest, TheSupportMailArrivesWithEscapedSubject) {
  EnterLobby();
  EXPECT_SCRIPT(
      "click Bn_Open_Option\n"
      "click Bn_Mail\n"
      "expect log Open URL: mailto:support@quillmoor.example?subject=%5BTo%20Brasswick_qmda%5D.."
      "&body=\n");
  EXPECT_EQ(Opened(), std::vector<std::string>{"mailto:support@quillmoor.example?subject="
                                               "%5BTo%20Brasswick_qmda%5D..&body="});
  // A blank becomes %20 and not a plus sign, while a real plus becomes %2B. Text outside ASCII is
  // escaped byte by byte in UTF-8, three bytes for each of the two Korean syllables, and the marks
  // - _ . * stay as they are.
  struct Case {
    const char* text;
    const char* escaped;
  } cases[] = {{"a b", "a%20b"},
               {"a+b", "a%2Bb"},
               {"", ""},
               {"1 & 2?", "1%20%26%202%3F"},
               {"사과", "%EC%82%AC%EA%B3%BC"},
               {"a-b_c.d*", "a-b_c.d*"}};
  for (const Case& c : cases) EXPECT_EQ(OptionMgr::MyEscapeURL(c.text), c.escaped) << c.text;
}

TEST_F(OptionsPanelTest, MoreGamesOpensThePublisherPageOnAndroidAndIosOnly) {
  struct Case {
    const char* platform;
    std::vector<std::string> opened;
  } cases[] = {
      {"Android", {"https://play.google.com/store/apps/developer?id=Brasswick"}},
      {"IPhonePlayer", {"https://apps.apple.com/developer/brasswick"}},
      {"Linux", {}},
  };
  // The lobby is entered once and the platform changed afterwards, so the control must look at the
  // platform when it is clicked.
  EnterLobby();
  for (const Case& c : cases) {
    engine.GetApp().platform = c.platform;
    // The list keeps growing, so an address from the case before would hide that Linux opens none.
    engine.GetApp().openedUrls.clear();
    EXPECT_SCRIPT("click Bn_Open_Option\nclick Bn_MoreGames\n");
    EXPECT_EQ(Opened(), c.opened) << c.platform;
  }
}

TEST_F(OptionsPanelTest, TheBackupSceneIsLoadedByName) {
  EnterLobby();
  EXPECT_SCRIPT(
      "click Bn_Open_Option\n"
      "click Bn_GameDataSave\n"
      "until scene GameDataSave 1\n");
}

// The sound switch acts on everything heard; the music switch on the music source only.
TEST_F(OptionsPanelTest, SoundOffSilencesMusicAndMusicComesBackAtItsDefault) {
  // Stored before the lobby is entered, since the music takes its volume from there. 0.4 differs
  // from the default on purpose, to tell a restored volume from a reset one.
  Store().SetFloat("BgmVolume", 0.4f);
  EnterLobby();
  auto* music = tree.Find("BGM")->GetComponent<AudioSource>();
  EXPECT_FLOAT_EQ(music->_volume, 0.4f);
  EXPECT_SCRIPT("click Bn_Open_Option\nclick Bn_Sound\n");
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0);
  EXPECT_FLOAT_EQ(music->_volume, 0.4f);  // the music switch is still on, yet nothing is heard
  EXPECT_TRUE(Active("CheckMarkBgm"));
  EXPECT_SCRIPT(
      "click Bn_Bgm\nexpect pref BgmVolume 0\n"
      "click Bn_Bgm\nexpect pref BgmVolume 0.15\n"
      "click Bn_Sound\nexpect pref SoundVolume 1\n");
  // Switching the music off stored 0 over the player's 0.4, so it comes back at the default 0.15.
  EXPECT_FLOAT_EQ(music->_volume, 0.15f);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1);
}

}  // namespace
}  // namespace qm::test
