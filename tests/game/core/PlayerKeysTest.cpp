// The key table: names made from patterns, the order the backup document relies on, and the
// values readers take while a key is missing.
#include <set>
#include <string>
#include <vector>

#include "engine/services/PrefStore.h"
#include "game/core/PlayerKeys.h"
#include "tests/game/core/CoreFixture.h"

namespace qm {
namespace {

using namespace eng;

// A pattern adds no zero padding: March gives 2016_3_17, not 2016_03_17. An infinite dungeon
// shares the Stage_ prefix with ordinary stages and is set apart by 100000 added to its number, so
// dungeon 2 becomes Stage_100002.
TEST(PlayerKeysTest, PatternsSpellNumbersInPlainDecimal) {
  const std::pair<std::string, std::string> cases[] = {
      {keys::StageKey(7).Name(), "Stage_7"},
      {keys::StageKey(136).Name(), "Stage_136"},
      {keys::InfiniteDungeonKey(2).Name(), "Stage_100002"},
      {keys::InfiniteDungeonScoreKey(3).Name(), "Stage_100003_Score"},
      {keys::HeroKey(8).Name(), "Hero_8"},
      {keys::StageGroupLockKey(1).Name(), "StageGroupLock_1"},
      {keys::DailyAchieveKey(4).Name(), "DailyAchieve4"},
      {keys::PostKey(17).Name(), "Post_17"},
      {keys::GetClearRewardKey(2).Name(), "GetClearReward_2"},
      {keys::DayKey(2016, 3, 17).Name(), "2016_3_17"},
      {keys::DayKey(2024, 12, 1).Name(), "2024_12_1"},
  };
  for (const auto& [made, expected] : cases) EXPECT_EQ(made, expected);
}

TEST(PlayerKeysTest, TableNamesEveryKeyOnceAndFindsEach) {
  std::set<std::string> names;
  for (const keys::KeyInfo& key : keys::KeyTable()) {
    // insert reports false in its second member when the name is already in the set, which is how
    // a double listing shows.
    EXPECT_TRUE(names.insert(key._name).second) << key._name << " listed twice";
    // Addresses are compared, not contents: FindKey must point into the same table KeyTable hands
    // out. If a name were listed twice, one of the two entries would fail here as well, since a
    // lookup returns a single address.
    EXPECT_EQ(keys::FindKey(key._name), &key);
  }
  // PostKey can make this name, yet the table does not list it, so a lookup may return null even
  // for a usable key. Stage_500 is one past the last listed stage, 499.
  EXPECT_EQ(keys::FindKey("Post_17"), nullptr);
  EXPECT_EQ(keys::FindKey("Stage_500"), nullptr);
  // Spot checks of families and types.
  for (const char* name : {"Stage_0", "Stage_499", "Hero_8", "DailyAchieve4", "GetClearReward_3"}) {
    // Stops the test before the next line would dereference a null result.
    ASSERT_NE(keys::FindKey(name), nullptr) << name;
    EXPECT_EQ(keys::FindKey(name)->_type, PrefStore::Type::Int) << name;
  }
  EXPECT_EQ(keys::FindKey("LastChargeTime")->_type, PrefStore::Type::String);
  EXPECT_EQ(keys::FindKey("BgmVolume")->_type, PrefStore::Type::Float);
}

// The expected names are spelled out here instead of being made by the key functions, so a changed
// pattern shows as well as a changed order. They come to 500 + 4 + 4 + 9 + 14 = 531 names.
TEST(PlayerKeysTest, BackedUpKeysComeInBackupDocumentOrder) {
  std::vector<std::string> expected;
  for (int n = 0; n < 500; ++n) expected.push_back("Stage_" + std::to_string(n));
  for (int k = 0; k < 4; ++k) expected.push_back("Stage_10000" + std::to_string(k));
  // The four scores follow the four dungeon stages as a block; they are not paired with them.
  for (int k = 0; k < 4; ++k) expected.push_back("Stage_10000" + std::to_string(k) + "_Score");
  for (int h = 0; h < 9; ++h) expected.push_back("Hero_" + std::to_string(h));
  for (const char* name :
       {"SelectHero", "SelectStageNum", "StageGroupLock_0", "StageGroupLock_1", "StageGroupLock_2",
        "MyGold", "MyRuby", "UserAp", "UserApMax", "LastPlayTime", "LastChargeTime", "UserId",
        "RecDate", "RecDateDailyGold"}) {
    expected.push_back(name);
  }
  std::vector<std::string> backedUp;
  for (const keys::KeyInfo& key : keys::KeyTable()) {
    // Filtering keeps the table's order, so the comparison below catches a moved key as well as a
    // missing or extra one. A new backed-up key needs its place in the list above.
    if (key._backedUp) backedUp.push_back(key._name);
  }
  EXPECT_EQ(backedUp, expected);
}

class WhenAbsentTest : public test::CoreTest {};

TEST_F(WhenAbsentTest, MissingKeysReadTheirDocumentedDefaults) {
  EXPECT_EQ(keys::kSoundVolume.Read(), 1.0f);
  EXPECT_EQ(keys::kBgmVolume.Read(), 0.15f);
  EXPECT_EQ(keys::kNotification.Read(), "True");
  EXPECT_EQ(keys::kRomanization.Read(), 1);
  EXPECT_EQ(keys::kCalendarInstall.Read(), 1);
  EXPECT_EQ(keys::GetClearRewardKey(0).Read(), 0);
  EXPECT_EQ(keys::kRateIt.Read(), 0);
  EXPECT_EQ(keys::kMinWordNum.Read(), 0);
  EXPECT_EQ(keys::kMiniGame_1.Read(), 0);
  EXPECT_EQ(keys::kRecDateDailyGold.Read(), "");
  EXPECT_EQ(keys::kCurrentLanguage.Read(), "");
  EXPECT_EQ(keys::DayKey(2016, 3, 17).Read(), 0);
  // This has to stand before the first CreateIfAbsent or Set, which do write to the store.
  EXPECT_EQ(engine.GetStore().Size(), 0u) << "reading writes nothing";
  // A plain read gives what the store gives for a missing key, whatever its owner will write.
  EXPECT_EQ(keys::kSoundVolume.Get(), 0.0f);
  // Get returns 0 here where Read returned 1, so Get alone cannot tell a missing key from a stored
  // 0.
  EXPECT_EQ(keys::kRomanization.Get(), 0);
  EXPECT_EQ(keys::kNotification.Get(), "");

  // An owner's set-up writes the when-absent value once and never over a stored one.
  keys::kCalendarInstall.CreateIfAbsent();
  EXPECT_EQ(keys::kCalendarInstall.Get(), 1);
  // The stored 1 differs from this key's when-absent value of 0, so an overwrite by CreateIfAbsent
  // would show.
  keys::kRateIt.Set(1);
  keys::kRateIt.CreateIfAbsent();
  EXPECT_EQ(keys::kRateIt.Get(), 1);

  // Each value differs from its when-absent one: 0.5 against 0.15, 0 against 1, "False" against
  // "True". The 0 also proves that a stored zero counts as present.
  keys::kBgmVolume.Set(0.5f);
  keys::kRomanization.Set(0);
  keys::kNotification.Set("False");
  EXPECT_EQ(keys::kBgmVolume.Read(), 0.5f);
  EXPECT_EQ(keys::kRomanization.Read(), 0);
  EXPECT_EQ(keys::kNotification.Read(), "False");
}

// A value of another type than the key's (another program's, a damaged file's) reads as
// absent: its owner writes the when-absent value over it. Each such key is logged once.
TEST_F(WhenAbsentTest, AValueOfAnotherTypeReadsAsAbsent) {
  // These go straight to the store by name, because the typed keys would write values of their own
  // type.
  engine.GetStore().SetString("SoundVolume", "loud");
  engine.GetStore().SetFloat("Romanization", 1.0f);
  engine.GetStore().SetInt("Notification", 1);
  EXPECT_FALSE(keys::kSoundVolume.Has());
  // The repeated call, and the Read after it, would each add a log line if the mismatch were
  // reported every time; the count below must stay at 1.
  EXPECT_FALSE(keys::kSoundVolume.Has());
  EXPECT_EQ(keys::kSoundVolume.Read(), 1.0f);
  EXPECT_EQ(keys::kRomanization.Read(), 1);
  EXPECT_EQ(keys::kNotification.Read(), "True");
  int told = 0;
  for (const std::string& line : eng::Log::Captured()) {
    told += line.find("holds a text under 'SoundVolume', which holds a float") != std::string::npos;
  }
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(eng::Log::Contains("holds a float under 'Romanization', which holds an integer"));
  EXPECT_TRUE(eng::Log::Contains("holds an integer under 'Notification', which holds a text"));

  // The text "loud" counts as absent, so it is replaced by the float 1.0 and the key is usable
  // again.
  keys::kSoundVolume.CreateIfAbsent();
  EXPECT_TRUE(keys::kSoundVolume.Has());
  EXPECT_EQ(engine.GetStore().TypeOf("SoundVolume"), eng::PrefStore::Type::Float);
  EXPECT_EQ(keys::kSoundVolume.Get(), 1.0f);
}

}  // namespace
}  // namespace qm
