// Layout rectangles (added by the widgets that draw in them), alpha and bounds; text inputs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextInput.h"

namespace eng {
namespace {

// Checks the rectangle that widgets draw in: that adding a widget brings exactly one, and how its
// alpha and bounds combine with those of its ancestors. The tests build small hierarchies in a
// live scene tree and read the results without running a frame. Text input values are tested
// separately on a bare TextInput.
class Rects : public ::testing::Test {
 protected:
  Engine engine{EngineSetup{}};
  SceneTree& tree = engine.Tree();
  int RectCount(const SceneObject* o) const {
    int n = 0;
    // Looks at every behaviour, because asking for a single component could not reveal a second
    // rectangle. The cast gives null for other types, which adds 0.
    for (const auto& b : o->Behaviours()) n += dynamic_cast<LayoutRect*>(b.get()) != nullptr;
    return n;
  }
};

TEST_F(Rects, WidgetsBringExactlyOneRectangle) {
  const struct {
    const char* widget;
    std::function<void(SceneObject*)> add;
  } widgets[] = {
      {"Sprite", [](SceneObject* o) { o->AddComponent<Sprite>("Icon"); }},
      {"Label", [](SceneObject* o) { o->AddComponent<Label>("Hi"); }},
      {"Button", [](SceneObject* o) { o->AddComponent<Button>(); }},
      {"TextInput", [](SceneObject* o) { o->AddComponent<TextInput>(); }},
  };
  for (const auto& w : widgets) {
    SCOPED_TRACE(w.widget);
    SceneObject* bare = tree.Create("Bare");
    w.add(bare);
    EXPECT_EQ(RectCount(bare), 1);

    SceneObject* sized = tree.Create("Sized");
    // The rectangle is there before the widget, which must adopt it; the width of 300 below shows
    // that it was not replaced.
    sized->AddComponent<LayoutRect>(300.f, 80.f);
    w.add(sized);
    EXPECT_EQ(RectCount(sized), 1);
    EXPECT_EQ(LayoutRect::Of(sized)._width, 300);

    tree.BeginBuild();  // in a scene being built the rectangle comes when the object wakes
    SceneObject* built = tree.Create("Built");
    w.add(built);
    tree.EndBuild();
    EXPECT_EQ(RectCount(built), 1);
  }
}

TEST_F(Rects, WorldAlphaMultipliesTheAncestorsThatHaveRectangles) {
  SceneObject* panel = tree.Create("Panel");
  SceneObject* group = panel->CreateChild("Group");  // no rectangle: counts as 1
  SceneObject* icon = group->CreateChild("Icon");
  // The panel has no rectangle yet, so Of adds one. The group is never passed to Of and stays
  // without: 0.5 * 1 * 0.4 = 0.2.
  LayoutRect::Of(panel)._alpha = 0.5f;
  LayoutRect::Of(icon)._alpha = 0.4f;
  EXPECT_FLOAT_EQ(LayoutRect::Of(icon).WorldAlpha(), 0.2f);
}

TEST_F(Rects, WorldBoundsFollowPivotScaleAndPosition) {
  SceneObject* parent = tree.Create("Parent");
  parent->SetLocalPosition({100, 0, 0});
  parent->SetLocalScale({2, 2, 1});
  SceneObject* child = parent->CreateChild("Child");
  child->SetLocalPosition({10, 20, 0});
  auto* rect = child->AddComponent<LayoutRect>(100.f, 50.f);
  // The pivot is the point of the rectangle that sits at the position, as a fraction from the
  // bottom left. With pivot (0, 1) the world position (120, 40) is the top-left corner, so the
  // lowest y is 40 - 100 = -60.
  const struct {
    Vec3 pivot;
    Vec3 min, max;
  } cases[] = {
      {{0.5f, 0.5f}, {20, -10}, {220, 90}},  // centre at (120, 40), 200 x 100 in the world
      {{0, 1}, {120, -60}, {320, 40}},       // top-left corner at the position
      {{1, 0}, {-80, 40}, {120, 140}},       // bottom-right corner at the position
  };
  for (const auto& c : cases) {
    rect->_pivot = c.pivot;
    Vec3 min, max;
    rect->WorldBounds(min, max);
    EXPECT_EQ(min, c.min) << c.pivot.x << "," << c.pivot.y;
    EXPECT_EQ(max, c.max) << c.pivot.x << "," << c.pivot.y;
  }
  parent->SetEulerAngles({0, 0, 90});  // a quarter turn swaps the extents
  rect->_pivot = {0.5f, 0.5f};
  Vec3 min, max;
  rect->WorldBounds(min, max);
  // The bounds stay aligned to the axes, so 200 x 100 becomes 100 x 200. The tolerance allows for
  // rounding in the rotation.
  EXPECT_NEAR(max.x - min.x, 100, 1e-3);
  EXPECT_NEAR(max.y - min.y, 200, 1e-3);
}

TEST(TextInputValue, IsCutToTheLimitInCharactersAndKeptOnOneLine) {
  const struct {
    // The literal with the broken byte is split in two because "\xffbc" would be read as one
    // longer hex escape.
    const char* typed;
    int limit;
    const char* value;
  } cases[] = {
      {"abcdef", 3, "abc"},
      {"한국어", 2, "한국"},
      {"ab한국", 3, "ab한"},
      {"short", 10, "short"},
      {"anything", 0, "anything"},
      {"pass\nword\r", 0, "password"},
      {"a\xff"
       "bc",
       2, "a\xff"},
  };
  for (const auto& c : cases) {
    TextInput input;
    // Set before the value, since the cut is expected from SetValue. A limit of 0 means no limit,
    // though line breaks are still removed.
    input._characterLimit = c.limit;
    // Characters are counted, not bytes: "ab한국" with a limit of 3 keeps "ab한", which is five
    // bytes, and a broken byte counts as one character.
    input.SetValue(c.typed);
    EXPECT_EQ(input.Value(), c.value) << c.typed << " / " << c.limit;
  }
}

}  // namespace
}  // namespace eng
