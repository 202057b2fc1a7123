// Straight moves, spins, back-and-forth loops and scrolling tiles.
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Animator.h"
#include "game/util/AutoMove.h"
#include "game/util/AutoRotateObj.h"
#include "game/util/MoveLoop.h"
#include "game/util/Move_TileLoop.h"
#include "tests/game/util/UtilFixture.h"

namespace qm {
namespace {

using namespace eng;
using test::Inbox;
using test::UtilTest;

// Steps the movement components through known frame times and compares positions with values
// worked out by hand. AutoMove's speed is a share of its path per second, so a trip lasts one over
// the speed whatever the distance, while the loop and tile movers count units per second. The
// fixture's mover goes from x 0 to 10 at 0.5, which takes two seconds or 100 default frames. It
// then messages the inbox and destroys itself.
class AutoMoveTest : public UtilTest {
 protected:
  // Must stay declared before mover, whose initializer already uses it.
  Inbox* inbox = MakeInbox();
  SceneObject* mover = Build("Arrow", [&](SceneObject* o) {
    auto* m = o->AddComponent<AutoMove>();
    m->_endPos = {10, 0, 0};
    m->_speed = 0.5f;
    m->_isEndSendMessage = true;
    m->_sendTarget = inbox->Object();
    m->_sendMessage = "Ping";
    m->_isEndDestory = true;
  });
  // Turns false once the mover is gone, so a test can ask about it without touching a dead
  // pointer.
  ObjRef moverRef{mover};
};

TEST_F(AutoMoveTest, ReachesTheEndAfterOneOverSpeedSecondsThenSendsBeforeItGoes) {
  inbox->_watched = mover;
  Frames(99);  // 1.98 s of fixed steps
  // 99 steps of 0.02 s at 0.5 cover 0.99 of the path, hence 9.9 of 10.
  EXPECT_NEAR(mover->LocalPosition().x, 9.9f, 1e-4);
  EXPECT_TRUE(inbox->_got.empty());

  Frames(1);  // the hundredth step of 0.02 s at speed 0.5 completes the path
  EXPECT_TRUE(inbox->_got == std::vector<std::string>{"Ping"});
  EXPECT_TRUE(inbox->_watchedDying == std::vector<bool>{false}) << "sent after destroying";
  EXPECT_FALSE(moverRef) << "the mover removes itself at its end";
}

TEST_F(AutoMoveTest, StopMoveHalfwayStaysHalfwayAndNeverSends) {
  Frames(50);
  mover->SendMessage("StopMove");
  // Four more seconds are twice the whole trip, so a mover still running would have arrived, sent
  // and removed itself.
  Frames(200);
  ASSERT_TRUE(moverRef);
  EXPECT_NEAR(mover->LocalPosition().x, 5.f, 1e-4);
  EXPECT_TRUE(inbox->_got.empty());
}

TEST_F(UtilTest, AutoMoveCanStartFromWhereItWasPlaced) {
  SceneObject* o = Build("Shot", [](SceneObject* o) {
    o->SetLocalPosition({3, 4, 0});
    auto* m = o->AddComponent<AutoMove>();
    m->_isStartPosSpawnPos = true;
    m->_startPos = {100, 100, 0};  // overridden by the spawn position
    m->_endPos = {3, 14, 0};
    m->_speed = 1;
  });
  // Half a second at speed 1 is half the path: y goes from 4 to 9 on the way to 14.
  Frames(25);
  EXPECT_NEAR(o->LocalPosition().x, 3.f, 1e-4);
  EXPECT_NEAR(o->LocalPosition().y, 9.f, 1e-4);
  Frames(100);
  EXPECT_EQ(o->LocalPosition(), Vec3(3, 14, 0)) << "clamped to the end, no overshoot";
}

TEST_F(UtilTest, AutoRotateObjTurnsMinus400DegreesPerSecondOfGameTime) {
  struct Case {
    float timeScale;
    float expectedZ;
  };
  for (const Case c : {Case{1, -400}, Case{0.5f, -200}, Case{0, 0}}) {
    SCOPED_TRACE(c.timeScale);
    SceneObject* o = tree.Create("Spinner");
    o->AddComponent<AutoRotateObj>();
    Time::SetTimeScale(c.timeScale);
    Frames(50);  // one second of frames
    // The angle is not wrapped into one turn: a full second reads -400, not -40.
    EXPECT_NEAR(o->EulerAngles().z, c.expectedZ, 1e-2);
    tree.Destroy(o);
  }
}

// Frames of 0.25 s at 4 units per second: one unit per frame between 0 and 3.
TEST_F(UtilTest, MoveLoopTurnsAtEachEndAfterItsRest) {
  struct Case {
    float pauseTime;
    std::vector<float> xs;  // local x after each frame
  };
  // With a rest of 0.5 s, frame 3 arrives at x 3, frame 4 is spent there and frame 5 is back at 2,
  // two quarter-second frames after the arrival.
  const Case cases[] = {
      {0, {1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},     // no rest: back at once
      {0.5f, {1, 2, 3, 3, 2, 1, 0, 0, 1, 2}},  // the rest counts from the arrival frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pauseTime);
    SceneObject* o = Build("Slime", [&](SceneObject* o) {
      auto* m = o->AddComponent<MoveLoop>();
      m->_minX = 0;
      m->_maxX = 3;
      m->_speed = 4;
      m->_pauseTime = c.pauseTime;
    });
    std::vector<float> xs;
    for (size_t k = 0; k < c.xs.size(); ++k) {
      Frames(1, 0.25);
      xs.push_back(o->LocalPosition().x);
    }
    // Exact comparison works because 0.25 times 4 is exactly 1 in floating point.
    EXPECT_EQ(xs, c.xs);
    tree.Destroy(o);
  }
}

TEST_F(UtilTest, MoveLoopMovesInWorldUnitsAndPlaysItsAnimation) {
  SceneObject* parent = tree.Create("Half");
  parent->SetLocalScale({2, 2, 1});
  SceneObject* o = Build(
      "Slime",
      [](SceneObject* o) {
        o->AddComponent<Animator>()->AddState({.name = "Walk", .loop = true});
        auto* m = o->AddComponent<MoveLoop>();
        m->_maxX = 10;
        m->_speed = 4;
        m->_isAnimation = true;
        m->_aniName = "Walk";
      },
      parent);
  Frames(1, 0.25);
  EXPECT_NEAR(o->LocalPosition().x, 0.5f, 1e-5) << "one world unit is half a local one here";
  EXPECT_EQ(o->GetComponent<Animator>()->CurrentState(), "Walk");
}

TEST_F(UtilTest, MoveTileLoopScrollsLeftAndTileMoveStepsATileOn) {
  SceneObject* row =
      Build("Tiles", [](SceneObject* o) { o->AddComponent<Move_TileLoop>()->_speed = 6; });
  SceneObject* tile = tree.Create("Tile", row);
  tile->SetLocalPosition({-12, 1, 0});
  Run(1);
  EXPECT_NEAR(row->LocalPosition().x, -6.f, 1e-3);
  row->SendMessage("TileMove", tile);
  // The tile passed as the argument moves 24 to the right in the row's local space, from -12 to
  // 12, so the row's own scroll of -6 does not enter into it.
  EXPECT_EQ(tile->LocalPosition(), Vec3(12, 1, 0));
}

}  // namespace
}  // namespace qm
