// Animators: playing states by name, returning to the default, scaled time, motion shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Animator.h"

namespace eng {
namespace {

using Motion = Animator::Motion;

// Drives one Animator on a "Monster" object through whole engine frames and checks its current
// state and the pose it leaves in offset, scale, angle, alpha and flash. SetUp registers four
// states, Idle looping and the other three one-shot; tests then choose a default, call Play and
// step time with Run. A state ends, or gives way to the default, only as frames pass, so the order
// is always set up, run, look.
class Animators : public ::testing::Test {
 protected:
  Engine engine{EngineSetup{}};
  Animator* ani = nullptr;

  void SetUp() override {
    // The capture setting belongs to Log and not to the fixture, so TearDown has to switch it off
    // or it would carry over into later tests.
    Log::SetCapture(true);
    ani = engine.Tree().Create("Monster")->AddComponent<Animator>();
    ani->AddState({"Idle", Motion::Idle, 2, {}, true})
        .AddState({"Attack", Motion::Attack, 0.5f, {80, 0, 0}, false})
        .AddState({"Hit", Motion::Hit, 0.4f, {40, 0, 0}, false})
        .AddState({"Appear", Motion::Appear, 0.6f, {}, false});
  }
  void TearDown() override { Log::SetCapture(false); }
  void Run(double seconds, double dt = 0.02) {
    // Adding 0.5 rounds to the nearest frame count: a quotient a hair under 5 would be truncated
    // to 4 by the cast alone. Run(0.4) gives 20 frames.
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) engine.Frame(dt);
  }
  bool AtRest() const {
    return ani->_offset == Vec3() && ani->_scale == Vec3(1, 1, 1) && ani->_angle == 0 &&
           ani->_alpha == 1 && ani->_flash == 0;
  }
};

TEST_F(Animators, AnUnknownStateIsLoggedAndChangesNothing) {
  ani->_defaultState = "Idle";
  Run(0.5);
  // Half a second into Idle, a restart of Idle would keep the name but change the time, so both
  // are compared.
  const float time = ani->StateTime();
  ani->Play("Dance");
  EXPECT_TRUE(Log::Contains("Dance"));
  EXPECT_EQ(ani->CurrentState(), "Idle");
  EXPECT_EQ(ani->StateTime(), time);
}

TEST_F(Animators, AfterAOneShotStateItReturnsToTheDefault) {
  ani->_defaultState = "Idle";
  Run(0.1);
  ani->Play("Attack");
  // Attack lasts 0.5 s: 0.4 s leaves it playing, and the next 0.2 s carries it past its end.
  Run(0.4);
  EXPECT_EQ(ani->CurrentState(), "Attack");
  Run(0.2);
  EXPECT_EQ(ani->CurrentState(), "Idle");
}

TEST_F(Animators, WithoutADefaultItRestsAfterAOneShotState) {
  ani->Play("Hit");
  Run(0.1);
  // Shows that Hit does move something; otherwise the rest check below would also pass for an
  // animator that never left its neutral pose.
  EXPECT_FALSE(AtRest());
  Run(0.4);
  EXPECT_EQ(ani->CurrentState(), "");
  EXPECT_TRUE(AtRest());
}

TEST_F(Animators, AOneShotDefaultPlaysOnceAndThenRests) {
  ani->_defaultState = "Appear";
  Run(0.1);
  EXPECT_EQ(ani->CurrentState(), "Appear");
  // This makes 1.1 s in all. A default that started over after its 0.6 s would be in its second
  // round here and still report "Appear".
  Run(1);
  EXPECT_EQ(ani->CurrentState(), "");
  EXPECT_TRUE(AtRest());
}

TEST_F(Animators, APlayBeforeTheFirstFrameWinsOverTheDefault) {
  ani->_defaultState = "Idle";
  ani->Play("Appear");
  Run(0.1);
  EXPECT_EQ(ani->CurrentState(), "Appear");
}

TEST_F(Animators, APlayingStateSurvivesStatesAddedAndReplaced) {
  ani->_defaultState = "Idle";
  ani->Play("Hit");
  Run(0.1);
  // States added while Hit plays leave it playing; replacing Hit itself gives it the new
  // settings without restarting it.
  ani->AddState({"Spin", Motion::Spin, 1, {}, false});
  ani->AddState({"Attack", Motion::Attack, 2, {10, 0, 0}, false});
  EXPECT_EQ(ani->CurrentState(), "Hit");
  ani->AddState({"Hit", Motion::Spin, 1, {}, false});
  // Hit has now played 0.1 + 0.2 = 0.3 s, so it is still running, but with the Spin motion that
  // replaced its own.
  Run(0.2);
  EXPECT_EQ(ani->CurrentState(), "Hit");
  EXPECT_NE(ani->_angle, 0);  // the new motion of Hit
  EXPECT_EQ(ani->_flash, 0);
  Run(0.8);
  EXPECT_EQ(ani->CurrentState(), "Idle");  // after the new length of 1 s
  // A default named after a state added later is found then.
  ani->_defaultState = "Pulse";
  ani->Play("Attack");
  ani->AddState({"Pulse", Motion::Pulse, 1, {}, true});
  // Attack was replaced above by a 2 s version, so it takes 2.1 s to get past it and reach the
  // default.
  Run(2.1);
  EXPECT_EQ(ani->CurrentState(), "Pulse");
  // Names are unique: replacing Attack and Hit added no entries, leaving Idle, Attack, Hit,
  // Appear, Spin and Pulse.
  EXPECT_EQ(ani->States().size(), 6u);
}

TEST_F(Animators, StandStillWhileTheGameIsPaused) {
  ani->Play("Attack");
  Run(0.2);
  const Vec3 offset = ani->_offset;
  const float time = ani->StateTime();
  Time::SetTimeScale(0);
  // At normal speed 2 s would finish the 0.5 s Attack several times over; at scale 0 these frames
  // add nothing to its time.
  Run(2);
  EXPECT_EQ(ani->CurrentState(), "Attack");
  EXPECT_EQ(ani->StateTime(), time);
  EXPECT_EQ(ani->_offset, offset);
  // The scale is global to Time, so it must go back to 1 for the rest of this test and for later
  // ones.
  Time::SetTimeScale(1);
  Run(0.5);
  EXPECT_EQ(ani->CurrentState(), "");
}

// Samples a state through its whole length and checks the shape of its motion.
TEST_F(Animators, MotionsHaveTheirShapeAndEndAtRest) {
  struct Extremes {
    // The minimum starts very high and the maxima low, so that the first sample replaces them.
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f, maxScale = 0, maxFlash = 0, maxAngle = 0;
  };
  const struct {
    Animator::State state;
    std::function<void(const Extremes&)> check;
  } cases[] = {
      {{"Appear", Motion::Appear, 0.6f},
       [](const Extremes& e) {
         EXPECT_GT(e.maxScale, 1.05f);  // a visible overshoot...
         EXPECT_LT(e.maxScale, 1.15f);  // ...but not a balloon
       }},
      {{"Attack", Motion::Attack, 0.5f, {80, 0, 0}},
       [](const Extremes& e) {
         EXPECT_NEAR(e.maxX, 80, 1);  // reaches the full lunge
         EXPECT_LT(e.minX, 0);        // after winding up
       }},
      {{"Hit", Motion::Hit, 0.4f, {40, 0, 0}},
       [](const Extremes& e) {
         EXPECT_LT(e.minX, -35);  // thrown back against the direction
         EXPECT_GT(e.maxFlash, 0.9f);
       }},
      {{"Idle", Motion::Idle, 2.0f},
       [](const Extremes& e) {
         EXPECT_GT(e.maxY, 2);  // a bob of a few units
         EXPECT_LT(e.maxY, 10);
       }},
      {{"Spin", Motion::Spin, 0.5f}, [](const Extremes& e) { EXPECT_NEAR(e.maxAngle, 360, 1); }},
      {{"Pulse", Motion::Pulse, 0.5f}, [](const Extremes& e) { EXPECT_GT(e.maxScale, 1.1f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state.name);
    // These states leave out the looping flag, Idle included. The sampling loop below depends on
    // that, because a looping state would never give up its name.
    ani->AddState(c.state);
    ani->Play(c.state.name);
    // No frame has run since Play, so the starting pose must be applied by Play itself.
    EXPECT_EQ(ani->_flash, c.state.motion == Motion::Hit ? 1 : 0);
    if (c.state.motion == Motion::Appear) {
      EXPECT_NEAR(ani->_scale.x, 0, 1e-5);
      EXPECT_NEAR(ani->_alpha, 0, 1e-5);
    }
    Extremes e;
    // Each pose is sampled before the frame that advances it, so the pose at time zero counts too.
    // Steps of 0.005 s give about 100 samples for a 0.5 s state, enough to come close to the
    // peaks.
    while (ani->CurrentState() == c.state.name) {
      e.minX = std::min(e.minX, ani->_offset.x);
      e.maxX = std::max(e.maxX, ani->_offset.x);
      e.maxY = std::max(e.maxY, ani->_offset.y);
      e.maxScale = std::max(e.maxScale, ani->_scale.x);
      e.maxFlash = std::max(e.maxFlash, ani->_flash);
      e.maxAngle = std::max(e.maxAngle, ani->_angle);
      engine.Frame(0.005);
    }
    c.check(e);
    EXPECT_TRUE(AtRest());
  }
}

}  // namespace
}  // namespace eng
