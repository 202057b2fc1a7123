// Objects kept across scenes, the infinite-dungeon flag, the camera aspect, linked objects
// and the width adjuster of layout rectangles.
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Grid.h"
#include "engine/ui/LayoutRect.h"
#include "game/util/Camera_Resolution.h"
#include "game/util/DontDestroyObj.h"
#include "game/util/ObjectLink.h"
#include "game/util/SystemStateMgr.h"
#include "game/util/WidthUpdateLayout.h"
#include "tests/game/util/UtilFixture.h"

namespace qm {
namespace {

using namespace eng;
using test::UtilTest;

// Two scenes that each carry their own flag holder, as every scene of the game may.
class SceneChangeTest : public UtilTest {
 protected:
  // Both scenes build the same three objects, so loading Main brings a second flag holder while
  // the one from Intro is still kept. Scenery carries no component and shows what happens to an
  // ordinary object.
  SceneChangeTest() {
    for (const char* name : {"Intro", "Main"}) {
      engine.GetScenes().Register(name, [](SceneTree& t) {
        t.Create("SystemStateMgr")->AddComponent<SystemStateMgr>();
        t.Create("Keeper")->AddComponent<DontDestroyObj>();
        t.Create("Scenery");
      });
    }
    Load("Intro");
  }
  void Load(const std::string& scene) {
    engine.GetScenes().Load(scene);
    // The frame gives the scene change and the removals it causes time to happen before a test
    // looks at the tree.
    Frames(1);
  }
};

TEST_F(SceneChangeTest, LaterFlagHolderRemovesItselfAndTheFlagSurvives) {
  // Later checks compare this address, so a fresh holder with a copied flag would not pass.
  SystemStateMgr* first = SystemStateMgr::_systemStateMgr;
  ASSERT_NE(first, nullptr);
  first->_isInfiniteDungeon = true;  // the stage map chose an infinite dungeon

  Load("Main");
  EXPECT_EQ(SystemStateMgr::_systemStateMgr, first);
  EXPECT_TRUE(SystemStateMgr::_systemStateMgr->_isInfiniteDungeon);
  EXPECT_EQ(tree.FindAll("SystemStateMgr").size(), 1u) << "the scene's own copy is gone";
  // Going back builds Intro's holder anew, and that one has to give way as well.
  Load("Intro");
  EXPECT_EQ(tree.FindAll("SystemStateMgr").size(), 1u);
}

TEST_F(SceneChangeTest, KeptObjectsSurviveSceneChangesAndOthersDoNot) {
  // Held by reference, not looked up again by name, because Main creates objects with the same
  // names.
  ObjRef keeper = tree.Find("Keeper");
  ObjRef scenery = tree.Find("Scenery");
  Load("Main");
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(scenery);
  EXPECT_TRUE(keeper->IsPersistent());
}

TEST_F(UtilTest, CameraResolutionFixesAPortraitAspectOnItselfOrAChild) {
  for (bool onChild : {false, true}) {
    SCOPED_TRACE(onChild);
    Camera* camera = nullptr;
    Build("Cameras", [&](SceneObject* o) {
      SceneObject* holder = onChild ? tree.Create("Camera", o) : o;
      camera = holder->AddComponent<Camera>();
      // A start value unlike the expected one, so the result can only come from the component.
      camera->_aspect = 1.5f;
      o->AddComponent<Camera_Resolution>();
    });
    Frames(1);
    // 0.5625 is 9 / 16, width over height.
    EXPECT_FLOAT_EQ(camera->_aspect, 0.5625f);
  }
}

TEST_F(UtilTest, ObjectLinkReachesElementsByIndexAndRefusesOthers) {
  SceneObject* a = tree.Create("Fx_0");
  SceneObject* b = tree.Create("Fx_1");
  auto* link = tree.Create("FxObjLink")->AddComponent<ObjectLink>();
  link->_object = {a, b};
  EXPECT_EQ(link->At(1), b);
  EXPECT_EQ(link->At(2), nullptr);
  EXPECT_EQ(link->At(-1), nullptr);
  EXPECT_TRUE(Log::Contains("no element 2"));
  tree.Destroy(a);
  Frames(1);
  // The destroyed element leaves an empty slot. The list does not close up, or index 0 would now
  // give b.
  EXPECT_EQ(link->At(0), nullptr);
}

TEST_F(UtilTest, WidthUpdateLayoutFollowsItsParentWithinItsLimits) {
  struct Case {
    const char* name;
    bool padding, maxWidth, sameHeight;
    float pivotX;
    float width, height, x;
  };
  // A 300-wide parent; the child starts 120 x 40 at (5, 7).
  const Case cases[] = {
      {"no rule keeps the width", false, false, false, 0.5f, 120, 40, 5},
      {"padding 10", true, false, false, 0.5f, 280, 40, 5},
      {"padding and max 250", true, true, false, 0.5f, 250, 40, 5},
      {"max below own width", false, true, false, 0.5f, 120, 40, 5},
      {"square", true, false, true, 0.5f, 280, 280, 5},
      {"left anchored", true, false, false, 0, 280, 40, -140},
  };
  SceneObject* parent = tree.Create("Panel");
  parent->AddComponent<LayoutRect>(300.f, 500.f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = Build(
        "Content",
        [&](SceneObject* o) {
          o->SetLocalPosition({5, 7, 1});
          auto* rect = o->AddComponent<LayoutRect>(120.f, 40.f);
          // With pivot 0 the child is placed from the parent's left edge plus the padding: -300 /
          // 2 + 10 = -140. With pivot 0.5 its x stays at 5.
          rect->_pivot.x = c.pivotX;
          auto* w = o->AddComponent<WidthUpdateLayout>();
          w->padding = c.padding;
          // Taken off both sides: 300 - 2 * 10 = 280.
          w->paddingValue = 10;
          w->maxWidth = c.maxWidth;
          // Only an upper limit: it cuts the padded 280 to 250 but does not stretch an unpadded
          // 120.
          w->maxWidthValue = 250;
          // The height copies the adjusted width, 280, not the parent's 300.
          w->isSameHeight = c.sameHeight;
        },
        parent);
    // A second frame shows that the result holds and is not shrunk or shifted again by each
    // update.
    Frames(2);
    const auto* rect = o->GetComponent<LayoutRect>();
    EXPECT_EQ(rect->_width, c.width);
    EXPECT_EQ(rect->_height, c.height);
    EXPECT_EQ(o->LocalPosition(), Vec3(c.x, 7, 1));
    tree.Destroy(o);
  }
}

TEST_F(UtilTest, WidthUpdateLayoutSplitsItsGridIntoSevenColumnsAndTracksTheParent) {
  SceneObject* parent = tree.Create("Calendar");
  auto* parentRect = parent->AddComponent<LayoutRect>(300.f, 500.f);
  SceneObject* days = Build(
      "Days",
      [&](SceneObject* o) {
        o->AddComponent<LayoutRect>(100.f, 100.f);
        o->AddComponent<Grid>(10.f, 36.f, 7);
        auto* w = o->AddComponent<WidthUpdateLayout>();
        w->padding = true;
        w->paddingValue = 10;
        w->isGridLayout = true;
      },
      parent);
  Frames(1);
  auto* grid = days->GetComponent<Grid>();
  // The padded width is shared by the seven columns: (300 - 20) / 7 = 40, replacing the grid's
  // initial 10. The cell height is left alone.
  EXPECT_FLOAT_EQ(grid->_cellWidth, 40);
  EXPECT_EQ(grid->_cellHeight, 36);
  parentRect->_width = 720;  // the screen turned wider
  Frames(1);
  // The parent's width is read again after start-up: (720 - 20) / 7 = 100.
  EXPECT_FLOAT_EQ(grid->_cellWidth, 100);
}

}  // namespace
}  // namespace qm
