// The monster-tapping game in the real lobby: turning the hero, the spawns and their pace,
// monsters slain at the sword and the one at the hero's back ending the game, the pay-out
// with its waits, gold and best score, and a game stopped by leaving the lobby.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/NumberFormat.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Label.h"
#include "game/scenes/LobbyScene.h"
#include "tests/game/minigames/MiniGameFixture.h"

namespace qm::test {
namespace {

using namespace eng;

class TappingGameTest : public MiniGameTest {
 protected:
  void Start() { EXPECT_SCRIPT("click Bn_StartMiniGame0\n"); }

  // Runs frames with `player` acting before each, until `done` or `limit` seconds; returns
  // whether `done` came.
  bool PlayUntil(const std::function<bool()>& done, const std::function<void()>& player,
                 double limit = 120) {
    for (double t = 0; t < limit; t += kFrame) {
      if (done()) return true;
      if (player) player();
      Frames(1);
    }
    return done();
  }
  // A player who always turns away from the nearest monster.
  void FaceAway() {
    FaceNearest();
    Tapping().HeroTurn(HeroFacing() > 0 ? MiniGame::kFaceLeft : MiniGame::kFaceRight);
  }
  bool Over() { return !Tapping()._onGame; }
  int Slain() { return Tapping()._monDeathCount; }
  std::string SoundLastPlayed() { return Get<AudioSource>("IntroMgr")->ClipPath(); }
};

TEST_F(TappingGameTest, TheControlsTurnTheHeroAndTheArrowKeysDoSoInPlay) {
  OpenTapping();
  EXPECT_EQ(KeyState(), State::MiniGame0);
  EXPECT_EQ(HeroFacing(), 1);  // drawn facing right
  EXPECT_SCRIPT("click Bn_HeroTurnLeft\n");
  EXPECT_EQ(HeroFacing(), -1);
  EXPECT_SCRIPT("click Bn_HeroTurnRight\n");
  EXPECT_EQ(HeroFacing(), 1);
  for (int value : {2, -1, 7}) {
    Tapping().HeroTurn(value);
    EXPECT_EQ(HeroFacing(), 1) << value;
  }
  Tapping().HeroTurn(MiniGame::kFaceLeft);
  for (int value : {2, -1}) {
    Tapping().HeroTurn(value);
    EXPECT_EQ(HeroFacing(), -1) << value;
  }
  // The arrow keys act only while a game runs.
  EXPECT_SCRIPT("key right\nframes 1\n");
  EXPECT_EQ(HeroFacing(), -1);
  Start();
  EXPECT_SCRIPT("key right\nframes 1\n");
  EXPECT_EQ(HeroFacing(), 1);
  EXPECT_SCRIPT("key left\nframes 1\n");
  EXPECT_EQ(HeroFacing(), -1);
}

TEST_F(TappingGameTest, MonstersComeFromBothSidesAndWalkTowardTheHero) {
  OpenTapping();
  Start();
  EXPECT_FALSE(Active("Bn_StartMiniGame0") || Active("Bn_CloseMiniGame0"));
  EXPECT_EQ(KeyState(), State::MiniGamePlay);
  std::set<float> sides;
  std::set<std::uint64_t> seen;
  PlayUntil([&] { return sides.size() == 2 && seen.size() >= 4; },
            [&] {
              FaceNearest();
              for (SceneObject* m : Monsters()) {
                if (!seen.insert(m->Id()).second) continue;
                // Just made: at its spawn place, facing the hero.
                const Vec3 at = m->LocalPosition(), scale = m->LocalScale();
                EXPECT_EQ(std::abs(at.x), 500);
                EXPECT_EQ(at.y, 85);
                EXPECT_EQ(scale.x, at.x < 0 ? 1 : -1);
                sides.insert(at.x);
              }
            });
  ASSERT_EQ(sides.size(), 2u);
  // Half of its 500-unit path a second: 250 units.
  SceneObject* walker = Monsters().back();
  const float x = walker->LocalPosition().x;
  Run(0.2);
  EXPECT_NEAR(std::abs(walker->LocalPosition().x), std::abs(x) - 50, 5.1);
}

TEST_F(TappingGameTest, TheSwordSlaysWhatItMeetsAndTheBackEndsTheGameWithThePayOutAfterItsWaits) {
  Store().SetInt("MyGold", 10);
  OpenTapping();
  Start();
  Back();  // ignored while the game runs
  EXPECT_TRUE(Active("Panel_MiniGame0"));
  EXPECT_EQ(KeyState(), State::MiniGamePlay);

  ASSERT_TRUE(PlayUntil([&] { return Slain() == 1; }, [&] { FaceNearest(); }));
  EXPECT_EQ(Text("Label_MonDeathCount"), "1");
  EXPECT_EQ(Get<Animator>("Hero_MiniGame0")->CurrentState(), "Attack_b");
  EXPECT_EQ(SoundLastPlayed(), "Sound/Sound_9");
  EXPECT_EQ(tree.FindAllWithTag("MiniGameFx").size(), 1u);  // the hit label
  // The slain monster stands a moment; the sword turned away and back meets it no more.
  const float facing = HeroFacing();
  Tapping().HeroTurn(facing > 0 ? MiniGame::kFaceLeft : MiniGame::kFaceRight);
  Frames(2);
  Tapping().HeroTurn(facing > 0 ? MiniGame::kFaceRight : MiniGame::kFaceLeft);
  Frames(2);
  EXPECT_EQ(Slain(), 1);
  ASSERT_TRUE(PlayUntil([&] { return Slain() == 3; }, [&] { FaceNearest(); }));

  ASSERT_TRUE(PlayUntil([&] { return Over(); }, [&] { FaceAway(); }));
  EXPECT_EQ(Slain(), 3);
  Run(0.05);
  EXPECT_TRUE(Active("Hero_MiniGame0"));
  Run(0.1);
  EXPECT_FALSE(Active("Hero_MiniGame0"));
  EXPECT_TRUE(Monsters().empty());
  EXPECT_NE(tree.Find("Fx_HeroDeath"), nullptr);  // a copy over the hero's place
  EXPECT_EQ(SoundLastPlayed(), "Sound/Sound_3");
  EXPECT_FALSE(Active("Reward_MiniGame0"));
  EXPECT_EQ(Gold(), 10);
  Run(1);
  EXPECT_TRUE(Active("Reward_MiniGame0"));
  EXPECT_EQ(Text("Reward_MiniGame0"), "3");
  EXPECT_EQ(Gold(), 13);
  EXPECT_EQ(Text("Label_MyGold"), "13");
  EXPECT_EQ(Store().GetInt("MiniGame_0"), 3);
  EXPECT_TRUE(Active("Fx_HighScore_MiniGame0"));
  EXPECT_EQ(SoundLastPlayed(), "Sound/Sound_6");
  Run(1.9);
  EXPECT_TRUE(Active("Reward_MiniGame0"));
  Run(0.1);
  // Idle again, in the tapping game's own back-key state.
  EXPECT_FALSE(Active("Reward_MiniGame0") || Active("Fx_HighScore_MiniGame0"));
  EXPECT_TRUE(Active("Bn_StartMiniGame0") && Active("Bn_CloseMiniGame0"));
  EXPECT_TRUE(Active("Hero_MiniGame0"));
  EXPECT_EQ(Text("Label_MonDeathCount"), "0");
  EXPECT_EQ(Text("Label_BestScore_MiniGame0"), "High Score\n3");
  EXPECT_EQ(KeyState(), State::MiniGame0);
  Back();  // closes the tapping game, back to the menu
  EXPECT_FALSE(Active("Panel_MiniGame0"));
  EXPECT_EQ(KeyState(), State::MiniGame);
  EXPECT_EQ(Gold(), 13);
}

TEST_F(TappingGameTest, AGameWithoutASlainMonsterPaysNothingAndIdlesAfterTheSameWaits) {
  Store().SetInt("MyGold", 10);
  OpenTapping();
  Start();
  ASSERT_TRUE(PlayUntil([&] { return Over(); }, [&] { FaceAway(); }));
  Run(1.2);
  EXPECT_FALSE(Active("Reward_MiniGame0"));
  EXPECT_FALSE(Active("Fx_HighScore_MiniGame0"));
  EXPECT_EQ(SoundLastPlayed(), "Sound/Sound_3");
  EXPECT_EQ(Gold(), 10);
  EXPECT_FALSE(Store().HasKey("MiniGame_0"));
  Run(1.8);
  EXPECT_FALSE(Active("Bn_StartMiniGame0"));
  Run(0.15);
  EXPECT_TRUE(Active("Bn_StartMiniGame0"));
  EXPECT_EQ(KeyState(), State::MiniGame0);
}

TEST_F(TappingGameTest, SpawnsComeFasterFromTheTwentiethSlainMonsterAndANewGameStartsSlow) {
  OpenTapping();
  // Each spawn, the time since the one before and the count when that one came.
  struct Spawn {
    double gap;
    int slainBefore;
  };
  std::vector<Spawn> spawns;
  std::set<std::uint64_t> seen;
  double last = -1;
  int slainAtLast = 0;
  auto watch = [&] {
    for (SceneObject* m : Monsters()) {
      if (!seen.insert(m->Id()).second) continue;
      const double now = Time::GameTime();
      if (last >= 0) spawns.push_back({now - last, slainAtLast});
      last = now;
      slainAtLast = Slain();
    }
  };
  for (int game = 0; game < 2; ++game) {
    spawns.clear();
    last = -1;
    Start();
    ASSERT_TRUE(
        PlayUntil([&] { return Slain() >= (game == 0 ? 26 : 3); }, [&] { FaceNearest(), watch(); }))
        << "game " << game;
    for (const Spawn& s : spawns) {
      const bool fast = s.slainBefore >= MiniGame::kFastAfter;
      EXPECT_GE(s.gap, fast ? 0.5 : 0.8 - 1e-6) << s.slainBefore;
      EXPECT_LE(s.gap, (fast ? 0.7 : 1.0) + kFrame + 1e-6) << s.slainBefore;
    }
    if (game == 0) {
      EXPECT_GT(spawns.back().slainBefore, MiniGame::kFastAfter);
    }
    ASSERT_TRUE(PlayUntil([&] { return Over(); }, [&] { FaceAway(); }));
    Run(3.2);
    ASSERT_TRUE(Active("Bn_StartMiniGame0"));
  }
}

TEST_F(TappingGameTest, NothingChangesAfterTheHeroHasDied) {
  Store().SetInt("MyGold", 0);
  OpenTapping();
  Start();
  ASSERT_TRUE(PlayUntil([&] { return Slain() == 2; }, [&] { FaceNearest(); }));
  ASSERT_TRUE(PlayUntil([&] { return Over(); }, [&] { FaceAway(); }));
  // A monster slain, and another at the hero's back, during the closing waits.
  Tapping().MonsterDeath();
  Any("Panel_MiniGame0")->SendMessage("HeroDeath");
  EXPECT_EQ(Text("Label_MonDeathCount"), "2");
  std::set<std::uint64_t> left;
  for (SceneObject* m : Monsters()) left.insert(m->Id());
  // Spawn waits that end now create nothing.
  for (double t = 0; t < 3.2; t += kFrame) {
    for (SceneObject* m : Monsters()) EXPECT_TRUE(left.count(m->Id())) << t;
    Frames(1);
  }
  EXPECT_EQ(Gold(), 2);   // paid once
  EXPECT_EQ(Slain(), 0);  // reset once
  EXPECT_TRUE(Active("Bn_StartMiniGame0"));
  Run(3);
  EXPECT_EQ(Gold(), 2);
}

TEST_F(TappingGameTest, ThePayOutGroupsThousandsPlacesTheIconByTheTextAndKeepsTheGreaterBest) {
  struct Case {
    int best, slain;
    const char* text;
    int stored;
    bool effect;
  } cases[] = {{0, 1, "1", 1, true},
               {5, 5, "5", 5, false},
               {5, 6, "6", 6, true},
               {0, 1234, "1,234", 1234, true},
               {2000, 1234, "1,234", 2000, false}};
  for (const Case& c : cases) {
    Store().SetInt("MiniGame_0", c.best);
    Store().SetInt("MyGold", 100);
    OpenTapping();
    EXPECT_EQ(Text("Label_BestScore_MiniGame0"), "High Score\n" + std::to_string(c.best));
    Start();
    Tapping()._monDeathCount = c.slain;
    Any("Panel_MiniGame0")->SendMessage("HeroDeath");
    Run(1.15);
    ASSERT_TRUE(Active("Reward_MiniGame0")) << c.slain;
    auto* reward = Get<Label>("Reward_MiniGame0");
    EXPECT_EQ(reward->Text(), c.text);
    EXPECT_EQ(Any("Icon_RewardGold")->LocalPosition(),
              Vec3(-reward->PrintedWidth() * 0.5f - 50, 0, 0));
    EXPECT_EQ(Gold(), 100 + c.slain);
    EXPECT_EQ(Store().GetInt("MiniGame_0"), c.stored) << c.best << "/" << c.slain;
    EXPECT_EQ(Active("Fx_HighScore_MiniGame0"), c.effect) << c.best << "/" << c.slain;
  }
}

TEST_F(TappingGameTest, LeavingTheLobbyPaysWhatTheDeadHeroEarnedAndNothingElse) {
  Store().SetInt("MyGold", 40);
  // Left mid-game: no pay-out is due yet.
  OpenTapping();
  Start();
  ASSERT_TRUE(PlayUntil([&] { return Slain() == 2; }, [&] { FaceNearest(); }));
  engine.GetScenes().Load(kIntroSceneName);
  Frames(3);
  EXPECT_EQ(Gold(), 40);
  EXPECT_EQ(Text("Label_MyGold"), "40");
  // Left between the hero's death and the pay-out: paid on the way out, once.
  EXPECT_SCRIPT("click Bn_Open_MiniGame\nwait 1.2\nclick Bn_MiniGame0\nframes 1\n");
  Start();
  ASSERT_TRUE(PlayUntil([&] { return Slain() == 3; }, [&] { FaceNearest(); }));
  ASSERT_TRUE(PlayUntil([&] { return Over(); }, [&] { FaceAway(); }));
  Run(0.5);
  engine.GetScenes().Load(kIntroSceneName);
  Frames(3);
  EXPECT_EQ(Gold(), 43);
  EXPECT_EQ(Text("Label_MyGold"), "43");
  EXPECT_EQ(Store().GetInt("MiniGame_0"), 3);
  Run(5);
  EXPECT_EQ(Gold(), 43);
}

}  // namespace
}  // namespace qm::test
