// Energy in the real lobby: the count set at the lobby's start, the catch-up on time that
// passed (with a clock set back, and with stored values that cannot be read), the countdown
// and its text, spending and adding.
#include <ctime>
#include <string>

#include "engine/core/Engine.h"
#include "engine/services/WallClock.h"
#include "game/core/ClockTimeText.h"
#include "game/lobby/ApMgr.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {
namespace {

using namespace eng;

class ApMgrTest : public LobbyTest {
 protected:
  ApMgr& Energy() { return *ApMgr::_apMgr; }
  // The stored last play time `seconds` before now.
  static std::string TimeAgo(double seconds) {
    return ClockTimeText::Format(LocalDateTime::FromEpoch(Clock::NowEpoch() - seconds));
  }
  // A catch-up from `ap` of `max`, with the stored charge and last play time given.
  void CatchUp(int ap, int max, const std::string& charge, const std::string& lastPlay) {
    Store().SetInt("UserAp", ap);
    Store().SetInt("UserApMax", max);
    Store().SetString("LastChargeTime", charge);
    Store().SetString("LastPlayTime", lastPlay);
    Energy()._userAp = ap;
    Energy()._userApMax = max;
    Energy().CountSystemTimeDelay();
  }
};

TEST_F(ApMgrTest, TheLobbyStartSetsTheCountTo1000) {
  Store().SetInt("UserAp", 0);
  EnterLobby();
  EXPECT_EQ(Store().GetInt("UserAp"), 1000);
  EXPECT_EQ(Energy()._userAp, 1000);
  EXPECT_EQ(Text("Label_ApCount"), "1000/5");
  EXPECT_FALSE(Active("Label_ChargeTime"));
  EXPECT_FALSE(Energy()._isApCharge);
  EXPECT_TRUE(Energy()._isGameStart);
  // The bookkeeping is saved in the stored forms.
  EXPECT_EQ(Store().GetString("LastPlayTime"), "05/10/2024 12:00:00");
  EXPECT_EQ(Store().GetString("LastChargeTime"), "0");
}

TEST_F(ApMgrTest, CatchUpCreditsWholeIntervalsAndKeepsTheRest) {
  EnterLobby();
  struct Case {
    const char* what;
    int ap;
    const char* charge;
    double secondsAgo;
    int apAfter;
    float chargeAfter;
    bool counting;
  } cases[] = {
      {"20 minutes and 100 s saved", 2, "100", 1250, 4, 150, true},
      {"50 minutes: full", 2, "100", 3000, 5, 0, false},
      {"an hour: full", 4, "590", 3600, 5, 0, false},
      {"9 minutes and 50 s saved", 3, "50", 550, 4, 0, true},
      {"no time at all", 1, "0", 0, 1, 0, true},
      {"a clock set an hour back", 2, "100", -3600, 2, 100, true},
      // Stored charges far beyond a point's 600 s fill the count (and never wrap it round).
      {"1e20 s saved", 2, "1e20", 0, 5, 0, false},
      {"1e30 s saved", 2, "1e30", 0, 5, 0, false},
      {"the largest float saved", 2, "3.4028235e38", 60, 5, 0, false},
  };
  for (const Case& c : cases) {
    CatchUp(c.ap, 5, c.charge, TimeAgo(c.secondsAgo));
    EXPECT_EQ(Store().GetInt("UserAp"), c.apAfter) << c.what;
    // The stored play time keeps whole seconds: the catch-up sees up to 1 s more.
    EXPECT_NEAR(Energy()._chargeTime, c.chargeAfter, 1) << c.what;
    EXPECT_EQ(Energy()._isApCharge, c.counting) << c.what;
    EXPECT_EQ(Active("Label_ChargeTime"), c.apAfter < 5) << c.what;
    EXPECT_EQ(Text("Label_ApCount"), std::to_string(c.apAfter) + "/5") << c.what;
    // Every catch-up saves now and the seconds gathered.
    EXPECT_EQ(Store().GetString("LastPlayTime"), TimeAgo(0)) << c.what;
    EXPECT_NEAR(std::stof(Store().GetString("LastChargeTime")), Energy()._chargeTime, 0.01)
        << c.what;
  }
}

TEST_F(ApMgrTest, CountdownStartsFromTheRemainingTime) {
  EnterLobby();
  CatchUp(2, 5, "100", TimeAgo(1250));
  Frames(1);
  EXPECT_EQ(Text("Label_ChargeTime"), "7:30");
  EXPECT_EQ(Energy()._apChargeTime, "7:30");
  Run(5);
  EXPECT_EQ(Text("Label_ChargeTime"), "7:25");
}

TEST_F(ApMgrTest, UnreadableStoredValuesCountAsNowAndNothing) {
  EnterLobby();
  struct Case {
    const char* lastPlay;
    const char* charge;
    float chargeAfter;
  } cases[] = {
      {"", "100", 100},                     // absent play time: now
      {"yesterday", "100", 100},            // garbled
      {"17/03/2016 22:37:44", "100", 100},  // day and month the other way round
      {"13/17/2016 22:37:44", "100", 100},  // no thirteenth month
      {"05/10/2024 12:00:00", "abc", 0},  // a charge that is not a number
      {"05/10/2024 12:00:00", "-300", 0},
  };
  for (const Case& c : cases) {
    CatchUp(2, 5, c.charge, c.lastPlay);
    EXPECT_EQ(Store().GetInt("UserAp"), 2) << c.lastPlay << " " << c.charge;
    EXPECT_NEAR(Energy()._chargeTime, c.chargeAfter, 1) << c.lastPlay << " " << c.charge;
    EXPECT_EQ(Store().GetString("LastPlayTime"), TimeAgo(0));
  }
  // The month comes first: 05/10 is the 10th of May, eight minutes before this run's clock
  // (read as the 5th of October it would lie in the future and count as no time).
  CatchUp(2, 5, "0", ClockTimeText::Format(LocalDateTime{2024, 5, 10, 11, 52, 0}));
  EXPECT_EQ(Energy()._delayTime, 8);
}

// A restored or hand-edited play time in another common form still counts its time.
TEST_F(ApMgrTest, PlayTimesInOtherFormsCountTheirTime) {
  EnterLobby();
  // The clock stands at 10 May 2024, 12:00:00 local time.
  for (const char* lastPlay : {"5/10/2024 11:40:00", "05/10/2024 11:40:00 AM",
                               "2024-05-10T11:40:00", "2024-05-10 11:40"}) {
    CatchUp(2, 5, "0", lastPlay);
    EXPECT_EQ(Energy()._delayTime, 20) << lastPlay;
    EXPECT_EQ(Store().GetInt("UserAp"), 4) << lastPlay;
    // Written back in the one stored form.
    EXPECT_EQ(Store().GetString("LastPlayTime"), "05/10/2024 12:00:00") << lastPlay;
  }
  // The same moment in UTC with its zone: converted to local time, 25 minutes ago.
  const std::time_t ago = static_cast<std::time_t>(Clock::NowEpoch()) - 1500;
  std::tm utc{};
  gmtime_r(&ago, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  CatchUp(2, 5, "0", text);
  EXPECT_EQ(Energy()._delayTime, 25) << text;
}

TEST_F(ApMgrTest, TheCountdownCreditsAPointWhenItRunsOut) {
  EnterLobby();
  CatchUp(2, 5, "595", TimeAgo(0));
  Run(4.9);
  EXPECT_EQ(Store().GetInt("UserAp"), 2);
  EXPECT_EQ(Text("Label_ChargeTime"), "0:00");
  Run(0.5);
  EXPECT_EQ(Store().GetInt("UserAp"), 3);
  EXPECT_EQ(Text("Label_ApCount"), "3/5");
  EXPECT_TRUE(Energy()._isApCharge);
  EXPECT_LT(Energy()._chargeTime, 2);
  Frames(1);
  EXPECT_EQ(Text("Label_ChargeTime"), ApMgr::CountdownText(600 - Energy()._chargeTime));
}

TEST_F(ApMgrTest, CountdownTextRoundsToWholeSecondsFirst) {
  struct Case {
    float remaining;
    const char* shown;
  } cases[] = {{450, "7:30"},    {425.3f, "7:05"}, {599.6f, "10:00"}, {539.5f, "9:00"},
               {540.5f, "9:01"}, {59.5f, "1:00"},  {0.4f, "0:00"},    {-0.7f, "0:00"}};
  for (const Case& c : cases) EXPECT_EQ(ApMgr::CountdownText(c.remaining), c.shown) << c.remaining;
}

TEST_F(ApMgrTest, SpendingAndAdding) {
  EnterLobby();
  Store().SetInt("UserAp", 1);
  EXPECT_TRUE(Energy().ApCheckAndApCount());
  EXPECT_EQ(Store().GetInt("UserAp"), 0);
  EXPECT_FALSE(Energy().ApCheckAndApCount());
  EXPECT_EQ(Store().GetInt("UserAp"), 0);

  CatchUp(5, 5, "0", TimeAgo(0));
  Energy().SubmitAp(10);  // no ceiling
  EXPECT_EQ(Store().GetInt("UserAp"), 15);
  EXPECT_EQ(Text("Label_ApCount"), "15/5");
  EXPECT_FALSE(Active("Label_ChargeTime"));
}

TEST_F(ApMgrTest, AFocusChangeCatchesUp) {
  EnterLobby();
  CatchUp(2, 5, "0", TimeAgo(0));
  engine.GetClock().Advance(1300);  // the game was away for 21 minutes and more
  engine.SetFocus(false);
  Frames(1);
  EXPECT_EQ(Store().GetInt("UserAp"), 4);
  EXPECT_TRUE(Log::Contains("Focus"));
}

}  // namespace
}  // namespace qm::test
