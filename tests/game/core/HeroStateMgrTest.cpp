// The hero and monster stat table: worked battle values, prices, and arguments outside the
// table.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneTree.h"
#include "game/core/HeroStateMgr.h"

namespace qm {
namespace {

using namespace eng;
using H = HeroStateMgr;

// The expected values follow from the grades listed in HeroTable, in the order hp, attack,
// defence: hp is 100 times its grade plus the level, attack 12 times its grade plus the level.
// Hero 8 at level 10 has grades 3 and 3, giving 310 and 46. Defence is twice the attack grade plus
// the level, here 6 + 10 = 16.
TEST(HeroStateMgrTest, HeroStatsByIdAndLevel) {
  const struct {
    int id, level, hp, attack, defence;
  } cases[] = {
      {0, 1, 101, 13, 3}, {8, 10, 310, 46, 16},
      {2, 1, 101, 25, 5},  // defence follows the attack grade, not the defence grade
      {4, 1, 101, 25, 5}, {6, 3, 303, 27, 7},
      {7, 0, 200, 36, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(H::HeroHp(c.id, c.level), c.hp) << c.id << "/" << c.level;
    EXPECT_EQ(H::HeroPa(c.id, c.level), c.attack) << c.id << "/" << c.level;
    EXPECT_EQ(H::HeroPd(c.id, c.level), c.defence) << c.id << "/" << c.level;
  }
}

// At level 2, hp is 10 times the stage plus 108, and attack is twice the stage plus 12. Defence is
// half the sum of stage and level: stage 136 gives 1468, 284 and 138 / 2 = 69. For stage -5 the
// sum is -3, and halving it gives -1.
TEST(HeroStateMgrTest, MonsterStatsByStage) {
  const struct {
    int stage, level, hp, attack, defence;
  } cases[] = {
      {0, 2, 108, 12, 1},
      {136, 2, 1468, 284, 69},
      {1, 2, 118, 14, 1},  // 3 / 2 truncates
      {100003, 2, 1000138, 200018, 50002},
      {-5, 2, 58, 2, -1},  // toward zero
  };
  for (const auto& c : cases) {
    EXPECT_EQ(H::MonsterHp(c.stage, c.level), c.hp) << c.stage;
    EXPECT_EQ(H::MonsterPa(c.stage, c.level), c.attack) << c.stage;
    EXPECT_EQ(H::MonsterPd(c.stage, c.level), c.defence) << c.stage;
  }
}

TEST(HeroStateMgrTest, HeroTable) {
  const struct {
    const char* name;
    std::array<int, 3> grades;
    std::array<float, 3> skills;
    const char* info;
    int cost;
  } heroes[] = {
      {"Lancelot", {1, 1, 1}, {0, 0, 0}, "None", 0},
      {"Galahad", {2, 1, 1}, {0.5f, 0, 0}, "Time_+0.5", 1000},
      {"Percival", {1, 2, 1}, {0, 1, 0}, "Shield_x1", 3000},
      {"Merlin", {2, 2, 1}, {1, 0, 0}, "Time_+1", 9000},
      {"Tristan", {1, 2, 2}, {0, 2, 0}, "Shield_x2", 15000},
      {"Mordred", {2, 2, 2}, {1.5f, 0, 0}, "Time_+1.5", 20000},
      {"Hector", {3, 2, 1}, {0.5f, 1, 0}, "Time_+0.5\nShield_x1", 50000},
      {"Gawain", {2, 3, 1}, {0.5f, 0, 1}, "Time_+0.5\nRebirth_x1", 70000},
      {"Arthur", {3, 3, 1}, {0, 1, 1}, "Shield_x1\nRebirth_x1", 90000},
  };
  for (int id = 0; id < 9; ++id) {
    const auto& h = heroes[id];
    EXPECT_EQ(H::HeroName(id), h.name);
    EXPECT_EQ(H::HeroGaugeState(id), h.grades) << h.name;
    // Kinds 0, 1 and 2 are the amounts that the info text calls Time, Shield and Rebirth, so the
    // two columns of the table must change together.
    for (int kind = 0; kind < 3; ++kind) {
      EXPECT_EQ(H::HeroSkill(id, kind), h.skills[kind]) << h.name;
    }
    EXPECT_EQ(H::HeroSkill(id, 3), 0.f) << h.name;
    EXPECT_EQ(H::HeroSkillInfo(id), h.info);
    EXPECT_EQ(H::HeroBuyCost(id), h.cost) << h.name;
    EXPECT_EQ(H::HeroLevelUpCost(id, 0), 0) << h.name;
  }
  // A level-up costs 100 times the level times one more than the hero id: 100 * 4 * 4 = 1600 for
  // hero 3, and 100 * 10 * 9 = 9000 for hero 8. This is also why level 0 costs nothing.
  EXPECT_EQ(H::HeroLevelUpCost(3, 4), 1600);
  EXPECT_EQ(H::HeroLevelUpCost(8, 10), 9000);
  const char* monsters[] = {"Orc soldier", "Orc gladiator", "Orc warrior",
                            "Orc chief",   "Orc knight",    "Iron orc"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(H::MonsterName(i), monsters[i]);
}

TEST(HeroStateMgrTest, ArgumentsOutsideTheTableGiveZeroAndALogLine) {
  Log::SetCapture(true);
  Log::SetQuiet(true);
  // The ids -1 and 9 sit right beside the valid range 0 to 8; the two extremes would show an index
  // worked out before the range check.
  for (int id : {-1, 9, INT_MIN, INT_MAX}) {
    EXPECT_EQ(H::HeroHp(id, 1), 0) << id;
    EXPECT_EQ(H::HeroPa(id, 1), 0) << id;
    EXPECT_EQ(H::HeroPd(id, 1), 0) << id;
    EXPECT_EQ(H::HeroBuyCost(id), 0) << id;
    EXPECT_EQ(H::HeroLevelUpCost(id, 5), 0) << id;
    EXPECT_EQ(H::HeroSkill(id, 0), 0.f) << id;
    EXPECT_EQ(H::HeroSkillInfo(id), "") << id;
    EXPECT_EQ(H::HeroName(id), "") << id;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(H::HeroGaugeState(id), (std::array<int, 3>{0, 0, 0})) << id;
  }
  EXPECT_TRUE(Log::Contains("hero id 9 is not one of 0..8"));
  for (int index : {-1, 6, INT_MAX}) EXPECT_EQ(H::MonsterName(index), "") << index;
  EXPECT_TRUE(Log::Contains("monster index 6 is not one of 0..5"));
  EXPECT_EQ(H::HeroSkill(1, -1), 0.f);
  EXPECT_EQ(H::HeroSkill(1, 3), 0.f);
  // The log settings outlive this test, so they are put back for the tests after it. The checks
  // above are EXPECTs, which do not return early, so a failed one still leads here.
  Log::SetQuiet(false);
  Log::SetCapture(false);
}

// Results wrap around as 32-bit integers do, without undefined overflow.
TEST(HeroStateMgrTest, LargeArgumentsWrapAsThirtyTwoBitIntegers) {
  // Grade 1 adds 100 to INT_MAX: the first step past it lands on INT_MIN and the other 99 count up
  // from there.
  EXPECT_EQ(H::HeroHp(0, INT_MAX), INT_MIN + 99);
  EXPECT_EQ(H::HeroPa(8, INT_MAX), INT_MIN + 35);
  // The expected value is worked in unsigned arithmetic, where wrapping is defined; it comes to
  // 90.
  EXPECT_EQ(H::MonsterHp(INT_MAX, 0),
            static_cast<int>(static_cast<unsigned>(INT_MAX) * 10u + 100u));
  // Twice INT_MIN wraps to 0, which leaves the level, INT_MIN, plus 10.
  EXPECT_EQ(H::MonsterPa(INT_MIN, INT_MIN), INT_MIN + 10);
  // The sum of stage and level wraps before it is halved, so the result is negative.
  EXPECT_EQ(H::MonsterPd(INT_MAX, 2), (INT_MIN + 1) / 2);
  // This wraps to -900, whereas HeroLevelUpPrice gives the full product in 64 bits.
  EXPECT_EQ(H::HeroLevelUpCost(8, INT_MAX),
            static_cast<int>(static_cast<unsigned>(INT_MAX) * 900u));
  // The price the roster charges is the same formula taken whole.
  EXPECT_EQ(H::HeroLevelUpPrice(8, 100), 90000);
  EXPECT_EQ(H::HeroLevelUpPrice(8, INT_MAX), INT_MAX * 900LL);
  EXPECT_EQ(H::HeroLevelUpPrice(0, 21474837), 2147483700LL);  // just past the 32-bit range
}

// Both scenes build a HeroStateMgr of their own. After the second load the static pointer must
// still name the first one, and the tree must hold a single object of that name.
TEST(HeroStateMgrTest, OneInstanceIsKeptAcrossScenes) {
  Engine engine{EngineSetup{}};
  for (const char* scene : {"Intro", "Main"}) {
    engine.GetScenes().Register(
        scene, [](SceneTree& t) { t.Create("HeroStateMgr")->AddComponent<HeroStateMgr>(); });
  }
  engine.GetScenes().Load("Intro");
  engine.Frame(0.02);
  HeroStateMgr* first = HeroStateMgr::_heroStateMgr;
  ASSERT_NE(first, nullptr);
  engine.GetScenes().Load("Main");
  engine.Frame(0.02);
  engine.Frame(0.02);
  EXPECT_EQ(HeroStateMgr::_heroStateMgr, first);
  EXPECT_EQ(engine.Tree().FindAll("HeroStateMgr").size(), 1u);
}

}  // namespace
}  // namespace qm
