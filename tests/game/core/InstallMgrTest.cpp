// First-run creation of the player state: the keys written, their order and the player id.
#include <map>
#include <string>

#include "engine/services/PrefStore.h"
#include "engine/services/WallClock.h"
#include "engine/ui/Label.h"
#include "game/core/InstallMgr.h"
#include "game/core/PlayerKeys.h"
#include "tests/game/core/CoreFixture.h"

namespace qm {
namespace {

using namespace eng;

// Three words are enough here: first run is expected to store this text under WordData unchanged.
const std::string kShippedList = test::WordList({0, 1, 2}, "shipped");

class FirstRunTest : public test::CoreTest {
 protected:
  // The word list is set before any first-run step, because that text is what ends up in WordData.
  InstallMgr* MakeInstallMgr() {
    auto* mgr = tree.Create("InstallMgr")->AddComponent<InstallMgr>();
    mgr->_defaultWordDataTxt = kShippedList;
    return mgr;
  }
  PrefStore& Store() { return engine.GetStore(); }
  // The stored value of a key in its table type.
  static keys::Value Stored(const PrefStore& store, const keys::KeyInfo& key) {
    // The key's declared type picks the getter, so the result can be compared with the table's own
    // _firstRun value.
    switch (key._type) {
      case PrefStore::Type::Int:
        return store.GetInt(key._name);
      case PrefStore::Type::Float:
        return store.GetFloat(key._name);
      case PrefStore::Type::String:
        return store.GetString(key._name);
    }
    return 0;
  }
  // Every key of the table with its stored type and text ("" when absent).
  static std::map<std::string, std::string> Snapshot(const PrefStore& store) {
    std::map<std::string, std::string> keys;
    for (const keys::KeyInfo& key : keys::KeyTable()) {
      // An absent key has no type, and TextOf is dereferenced only when there is one. The type
      // number goes in front of the text, so a key that keeps its text but changes its type still
      // shows up as a difference.
      const auto type = store.TypeOf(key._name);
      keys[key._name] =
          type ? std::to_string(static_cast<int>(*type)) + ":" + *store.TextOf(key._name) : "";
    }
    return keys;
  }
};

TEST_F(FirstRunTest, CreatesTheStartingPlayerState) {
  auto* label = tree.Create("Label_LoadingInfo")->AddComponent<Label>();
  InstallMgr* mgr = MakeInstallMgr();
  // The label is wired before FirstDataCreat, since the message is put on it during that call.
  mgr->_labelLoadingInfo = label;
  mgr->FirstDataCreat();

  EXPECT_TRUE(mgr->_onInstall);
  EXPECT_EQ(label->Text(), "It's creating new data.");
  for (int n = 0; n < 500; ++n) {
    // Stages 0, 13, 28 and 82 start at 0 and the other stages at -1. The fallback 99 matches
    // neither, so a missing key fails instead of passing for an open stage.
    const bool open = n == 0 || n == 13 || n == 28 || n == 82;
    EXPECT_EQ(Prefs::GetInt(keys::StageKey(n).Name(), 99), open ? 0 : -1) << "stage " << n;
  }
  EXPECT_FALSE(Prefs::HasKey("Stage_500"));
  // These four stages lie outside the run of 500 and start closed; each is also checked for a
  // _Score key that starts at 0.
  for (const char* key : {"Stage_100000", "Stage_100001", "Stage_100002", "Stage_100003"}) {
    EXPECT_EQ(Prefs::GetInt(key, 99), -1) << key;
    EXPECT_EQ(Prefs::GetInt(std::string(key) + "_Score", 99), 0) << key;
  }
  EXPECT_EQ(Prefs::GetInt("Hero_0"), 1);
  for (int h = 1; h < 9; ++h) EXPECT_EQ(Prefs::GetInt(keys::HeroKey(h).Name(), 99), 0) << "hero " << h;
  const std::map<std::string, int> ints{
      {"WordDataVersion", 0},  {"SelectHero", 0},       {"SelectStageNum", 0},
      {"StageGroupLock_0", 0}, {"StageGroupLock_1", 0}, {"StageGroupLock_2", 0},
      {"MyGold", 0},           {"MyRuby", 0},           {"UserAp", 5},
      {"UserApMax", 5},        {"DailyAchieve0", 0},    {"DailyAchieve4", 0}};
  for (const auto& [key, value] : ints) {
    EXPECT_EQ(Store().TypeOf(key), PrefStore::Type::Int) << key;
    EXPECT_EQ(Prefs::GetInt(key, 99), value) << key;
  }
  // LastChargeTime and RecDate hold the text "0", not the number 0, which is why the type is
  // checked along with the value.
  const std::map<std::string, std::string> texts{{"Install", "1"},
                                                 {"WordData", kShippedList},
                                                 {"LastPlayTime", "03/17/2016 22:37:44"},
                                                 {"LastChargeTime", "0"},
                                                 {"RecDate", "0"}};
  for (const auto& [key, value] : texts) {
    EXPECT_EQ(Store().TypeOf(key), PrefStore::Type::String) << key;
    EXPECT_EQ(Prefs::GetString(key), value) << key;
  }
  // The daily gift is due at the first lobby visit, and no stage has been chosen yet.
  EXPECT_FALSE(Prefs::HasKey("RecDateDailyGold"));
  EXPECT_FALSE(Prefs::HasKey("MinWordNum"));
  // The key is absent, yet reading it through kMinWordNum gives 0, so code that reads it this way
  // needs no check of its own.
  EXPECT_EQ(keys::kMinWordNum.Read(), 0);
}

// The table is checked in both directions: keys of another origin must be absent, and first-run
// keys must be there with their declared type. A key without a fixed _firstRun value is checked
// for its type alone. The count at the end then catches a key written under a name the table
// lacks.
TEST_F(FirstRunTest, WritesExactlyTheFirstRunKeysOfTheTable) {
  MakeInstallMgr()->FirstDataCreat();
  size_t firstRunKeys = 0;
  for (const keys::KeyInfo& key : keys::KeyTable()) {
    if (key._origin != keys::Origin::FirstRun) {
      EXPECT_FALSE(Store().HasKey(key._name)) << key._name;
      continue;
    }
    ++firstRunKeys;
    EXPECT_EQ(Store().TypeOf(key._name), key._type) << key._name;
    if (key._firstRun) {
      EXPECT_EQ(Stored(Store(), key), *key._firstRun) << key._name;
    }
  }
  EXPECT_EQ(Store().Size(), firstRunKeys) << "no key outside the table is written";
}

// Steps run from 1 to kFirstRunStepCount. As Install appears only with the last one, a first run
// that stops halfway leaves no marker behind. A new step therefore has to go before the one that
// writes it.
TEST_F(FirstRunTest, InstallMarkerIsWrittenLast) {
  InstallMgr* mgr = MakeInstallMgr();
  for (int step = 1; step < InstallMgr::kFirstRunStepCount; ++step) {
    mgr->FirstRunStep(step);
    EXPECT_FALSE(Prefs::HasKey("Install")) << "after step " << step;
  }
  EXPECT_FALSE(mgr->_onInstall);
  mgr->FirstRunStep(InstallMgr::kFirstRunStepCount);
  EXPECT_EQ(Prefs::GetString("Install"), "1");
}

// Whatever an earlier start left behind, a first run ends in the same key set: every write
// is unconditional.
TEST_F(FirstRunTest, RerunAfterAnyEarlierStateGivesTheSameKeys) {
  MakeInstallMgr()->FirstDataCreat();
  // Taken before the loop, as the reference that both cases are compared with.
  const auto clean = Snapshot(Store());

  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*prepare)(InstallMgr&);
  };
  const Case cases[] = {
      {"stopped after step 5",
       [](InstallMgr& mgr) {
         for (int step = 1; step <= 5; ++step) mgr.FirstRunStep(step);
       }},
      {"every key holding another value",
       [](InstallMgr&) {
         // Keys that are not strings get the integer 77 whatever their declared type, so a Float
         // key would start with the wrong type as well as the wrong value.
         for (const keys::KeyInfo& key : keys::KeyTable()) {
           if (key._type == PrefStore::Type::String)
             Prefs::SetString(key._name, "stale");
           else
             Prefs::SetInt(key._name, 77);
         }
         // This must follow the loop, which would otherwise overwrite it with "stale".
         Prefs::SetString("UserId", "PlayerOld");
       }},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh engine while the fixture's own is still alive. The test relies on
    // Prefs reaching the store of this newer engine, both in prepare and when UserId is read back.
    Engine other{EngineSetup{}};
    auto* mgr = other.Tree().Create("InstallMgr")->AddComponent<InstallMgr>();
    mgr->_defaultWordDataTxt = kShippedList;
    c.prepare(*mgr);
    mgr->FirstDataCreat();

    auto after = Snapshot(other.GetStore());
    const std::string id = Prefs::GetString("UserId");
    EXPECT_NE(id, "PlayerOld") << c.name << ": a new id is made";
    EXPECT_TRUE(id.starts_with("Player")) << c.name;
    // The id has a random part and cannot match the reference, so the reference id is copied in;
    // the two checks above cover the real one.
    after["UserId"] = clean.at("UserId");
    // Keys outside first run keep whatever they held; compare the first-run ones.
    for (const keys::KeyInfo& key : keys::KeyTable()) {
      // The second case leaves 77 or "stale" in keys that first run does not write, so those are
      // left out of the comparison.
      if (key._origin == keys::Origin::FirstRun) {
        EXPECT_EQ(after[key._name], clean.at(key._name)) << c.name << ": " << key._name;
      }
    }
  }
}

// The parts are joined without padding or separators: number 4821 on 5 November gives 4821, 5, 11.
// An id therefore cannot be split back into its date, as 1 November and 11 January both end in
// 111.
TEST(PlayerIdTest, IsPlayerThenNumberThenDayThenMonth) {
  const struct {
    int number, day, month;
    const char* id;
  } cases[] = {
      {4821, 5, 11, "Player4821511"},
      {9998, 31, 12, "Player99983112"},
      {2000, 1, 1, "Player200011"},
  };
  for (const auto& c : cases) {
    LocalDateTime date;
    date.day = c.day;
    date.month = c.month;
    EXPECT_EQ(InstallMgr::PlayerId(c.number, date), c.id);
  }
}

TEST(PlayerIdTest, RandomPartStaysWithin2000To9998AndDateComesFromTheLocalClock) {
  EngineSetup setup;
  LocalDateTime fifthOfNovember;
  fifthOfNovember.year = 2016;
  fifthOfNovember.month = 11;
  fifthOfNovember.day = 5;
  fifthOfNovember.hour = 12;
  // The date is built as local time and then converted, so the expected day and month hold in
  // whatever time zone the test runs.
  setup.clockStart = fifthOfNovember.ToEpoch();
  Engine engine{std::move(setup)};

  // Both start outside the allowed range, so the first draw replaces them.
  int lowest = 10000, highest = 0;
  // The range 2000 to 9998 has 7999 values, so 50000 draws hit each about six times on average,
  // and a bound that is off by one would very likely show.
  for (int draw = 0; draw < 50000; ++draw) {
    const std::string id = InstallMgr::NewPlayerId();
    // "Player" takes 6 characters, the number 4 and the date 511 takes 3, 13 in all. The fixed
    // positions used below depend on this length.
    ASSERT_EQ(id.size(), 13u) << id;
    ASSERT_EQ(id.substr(10), "511") << id;
    const int number = std::stoi(id.substr(6, 4));
    lowest = std::min(lowest, number);
    highest = std::max(highest, number);
  }
  EXPECT_GE(lowest, 2000);
  EXPECT_LE(highest, 9998) << "the upper bound 9999 is excluded";
}

}  // namespace
}  // namespace qm
