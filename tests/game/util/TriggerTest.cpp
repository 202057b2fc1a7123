// Trigger volumes that deliver named messages and remove what enters them.
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "game/util/AutoMove.h"
#include "game/util/Move_TileLoop.h"
#include "game/util/TriggerSendMessage.h"
#include "game/util/Trigger_SendMessage.h"
#include "tests/game/util/UtilFixture.h"

namespace qm {
namespace {

using namespace eng;
using test::Inbox;
using test::UtilTest;

// Follows one arrow through the stages of removal. It enters at about 0.8 s, so with the 0.5 s
// delay it is hidden at about 1.3 s: the checks at 1.2 s and 1.6 s lie on either side of that, and
// the last, at 2.7 s, finds it gone.
TEST_F(UtilTest, TriggerStopsHidesAndThenRemovesWhatEntersIt) {
  Inbox* inbox = MakeInbox();
  Build("Goal", [&](SceneObject* o) {
    o->SetLocalPosition({10, 0, 0});
    o->AddComponent<Collider>(2.f, 2.f);
    auto* t = o->AddComponent<TriggerSendMessage>();
    t->_messageTarget = inbox->Object();
    t->_message = "Ping";
    t->_isDestroy = true;
    t->_delayDestroyTime = 0.5f;
  });
  // Held as an ObjRef because it is tested after the object's removal, when a plain pointer would
  // dangle.
  ObjRef arrow = Build("Arrow", [](SceneObject* o) {
    o->AddComponent<Collider>(2.f, 2.f, false);
    auto* m = o->AddComponent<AutoMove>();
    m->_endPos = {20, 0, 0};
    m->_speed = 0.5f;  // 10 units per second: meets the goal's edge after about 0.8 s
  });
  Run(1);
  // Comparing the whole list also shows that the frames of overlap since the entry sent no second
  // "Ping".
  ASSERT_EQ(inbox->_got, std::vector<std::string>{"Ping"});
  const float stoppedAt = arrow->LocalPosition().x;
  EXPECT_LT(stoppedAt, 10.f) << "StopMove stops the arrow where it entered";

  Run(0.2);
  EXPECT_EQ(arrow->LocalPosition().x, stoppedAt);
  Run(0.4);  // past the delay: moved out of view, still there
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->LocalPosition(), Vec3(0, 1000, 1000));
  Run(1.1);
  EXPECT_FALSE(arrow);
  // Being moved out of the goal and then removed sends nothing more.
  EXPECT_EQ(inbox->_got.size(), 1u);
}

// The tile and the rock differ only in name and tag, so the rock staying put shows that the tag
// decides.
TEST_F(UtilTest, TagFilteredTriggerHandsTheTaggedObjectOn) {
  SceneObject* row = Build("Tiles", [](SceneObject* o) { o->AddComponent<Move_TileLoop>(); });
  Build("Wrap", [&](SceneObject* o) {
    o->AddComponent<Collider>(2.f, 2.f);
    auto* t = o->AddComponent<Trigger_SendMessage>();
    // The message goes to the row, yet it is the tile that moves, so the trigger must pass on the
    // object that entered.
    t->_sendMessageTarget = row;
    t->_message = "TileMove";
    t->_triggerTag = "Tile";
  });
  SceneObject* tile = tree.Create("Tile", row);
  tile->SetTag("Tile");
  SceneObject* rock = tree.Create("Rock", row);
  rock->SetTag("Untagged");
  for (SceneObject* o : {tile, rock}) {
    o->AddComponent<Collider>(2.f, 2.f, false);
    o->SetLocalPosition({0, 0, 0});  // both overlap the trigger
  }
  Frames(1);
  // One frame is enough for the overlap to be noticed and the tile moved from x = 0 to 24.
  EXPECT_EQ(tile->LocalPosition(), Vec3(24, 0, 0));
  EXPECT_EQ(rock->LocalPosition(), Vec3(0, 0, 0));
}

}  // namespace
}  // namespace qm
