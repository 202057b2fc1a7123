// Position and alpha tweens: styles, delay, final step, self-disable, rewinding.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Tween.h"

namespace eng {
namespace {

// Tweens are built on an object in a bare engine and stepped by Frame, with the object's position
// and alpha read back to see how far they got. MakeMove must come first, because it fills the obj
// and move that the other helpers and the tests use.
class Tweens : public ::testing::Test {
 protected:
  Engine engine{EngineSetup{}};
  SceneTree& tree = engine.Tree();
  SceneObject* obj = nullptr;
  TweenPosition* move = nullptr;

  // A one-second move from (0, 0) to (100, 0), set up before it wakes.
  TweenPosition* MakeMove(Tween::Style style, float delay = 0) {
    tree.BeginBuild();
    obj = tree.Create("Effect");
    // This start lies on neither end of the move, so a test can tell whether the tween has written
    // the position yet.
    obj->SetLocalPosition({7, 7, 0});
    move = obj->AddComponent<TweenPosition>();
    move->_from = {0, 0, 0};
    move->_to = {100, 0, 0};
    move->_style = style;
    move->_delay = delay;
    tree.EndBuild();
    return move;
  }
  void Run(double seconds, double dt = 0.05) {
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) engine.Frame(dt);
  }
  float X() const { return obj->LocalPosition().x; }
};

TEST_F(Tweens, StylesFollowTimeLinearly) {
  // Loop keeps the fraction of the elapsed time: 2.75 s gives 75. PingPong turns back on every
  // second leg: 1.25 s is a quarter of the way back, also 75, and 2.25 s is going forward again at
  // 25.
  const struct {
    Tween::Style style;
    double at;
    float x;
  } cases[] = {
      {Tween::Style::Once, 0.25, 25},     {Tween::Style::Once, 1.5, 100},
      {Tween::Style::Loop, 0.5, 50},      {Tween::Style::Loop, 1.25, 25},
      {Tween::Style::Loop, 2.75, 75},     {Tween::Style::PingPong, 0.5, 50},
      {Tween::Style::PingPong, 1.25, 75}, {Tween::Style::PingPong, 2.0, 0},
      {Tween::Style::PingPong, 2.25, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << static_cast<int>(c.style) << " at " << c.at);
    MakeMove(c.style);
    Run(c.at);
    EXPECT_NEAR(X(), c.x, 1e-3);
    tree.Destroy(obj);
    // Destruction is carried out at the end of a frame, and a zero-length one does it without
    // advancing time.
    engine.Frame(0);
  }
}

TEST_F(Tweens, OnceAppliesItsFinalStepAndDisablesItselfEvenAcrossALongFrame) {
  MakeMove(Tween::Style::Once, 0.5f);
  engine.Frame(10);  // far past delay and duration at once
  EXPECT_EQ(obj->LocalPosition(), Vec3(100, 0, 0));
  EXPECT_EQ(move->Factor(), 1);
  EXPECT_FALSE(move->Enabled());
}

TEST_F(Tweens, DelayHoldsTheObjectWhereItIs) {
  MakeMove(Tween::Style::Once, 0.5f);
  Run(0.4);
  // The start value (0, 0, 0) is not applied while the delay runs.
  EXPECT_EQ(obj->LocalPosition(), Vec3(7, 7, 0));
  Run(0.6);  // 0.5 s into the move
  EXPECT_NEAR(X(), 50, 1e-3);
}

TEST_F(Tweens, RunInUnscaledTime) {
  MakeMove(Tween::Style::Once);
  Time::SetTimeScale(0);
  Run(0.5);
  EXPECT_NEAR(X(), 50, 1e-3);
}

TEST_F(Tweens, EnablingPlaysOnFromWhereItStoodWithoutCountingTheTimeOff) {
  MakeMove(Tween::Style::Once);
  Run(0.3);
  move->SetEnabled(false);
  // Had these 5 s counted, the move would be finished; instead 0.3 s and 0.2 s add up to the
  // halfway point.
  Run(5);
  move->SetEnabled(true);
  Run(0.2);
  EXPECT_NEAR(X(), 50, 1e-3);
}

TEST_F(Tweens, AFinishedOnceTweenStaysAtItsEndUntilRewound) {
  MakeMove(Tween::Style::Once);
  Run(1.5);
  // Enabling alone does not rewind: the next frame finds the tween still at its end and switches
  // it off again.
  move->SetEnabled(true);
  engine.Frame(0.05);
  EXPECT_EQ(X(), 100);
  EXPECT_FALSE(move->Enabled());
}

TEST_F(Tweens, ResetToBeginningRewindsEveryTweenOnTheObjectAndAppliesTheStart) {
  MakeMove(Tween::Style::Once);
  auto* fade = obj->AddComponent<TweenAlpha>();
  fade->_from = 1;
  fade->_to = 0;
  Run(1.5);
  // Both tweens must stand at their ends here, or the rewind checks below would prove nothing.
  ASSERT_EQ(X(), 100);
  ASSERT_EQ(LayoutRect::Of(obj)._alpha, 0);

  const struct {
    const char* how;
    void (*rewind)(SceneObject*, TweenPosition*);
  } ways[] = {
      {"message", [](SceneObject* o, TweenPosition*) { o->SendMessage("ResetToBeginning"); }},
      {"method", [](SceneObject*, TweenPosition* t) { t->ResetToBeginning(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    // Either way must rewind the fade as well, even though the method is called on the move alone.
    way.rewind(obj, move);
    // No frame runs in between, so the rewind itself has to write the start values.
    EXPECT_EQ(obj->LocalPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(LayoutRect::Of(obj)._alpha, 1);
    EXPECT_EQ(fade->Factor(), 0);
    // Rewound and enabled again, both play once more from the start.
    move->SetEnabled(true);
    fade->SetEnabled(true);
    Run(0.5);
    EXPECT_NEAR(X(), 50, 1e-3);
    EXPECT_NEAR(LayoutRect::Of(obj)._alpha, 0.5f, 1e-3);
    // This takes both tweens past their one second, so the next way also begins with finished
    // ones.
    Run(1);
    EXPECT_FALSE(move->Enabled());
    EXPECT_FALSE(fade->Enabled());
  }
}

}  // namespace
}  // namespace eng
