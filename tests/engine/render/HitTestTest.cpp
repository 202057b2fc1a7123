// Hit testing against what is drawn: the topmost button wins, opaque sprites drawn above
// cover it unless they are its own parts, ad overlays and banners take touches, and where a
// finger aims at an object.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/ui/Animator.h"

namespace eng::test {
namespace {

// Tests put boxes, sprites and buttons into the engine's tree and ask what a touch at a UI point
// would reach. HitTest gives the object that takes the touch, or null; CoverAt says what keeps a
// touch from a given object, or nothing; OnScreenCentre gives the point to aim at, if there is
// one. Objects made later lie above earlier ones, so the order of creation is part of each overlap
// set up here. Drawn() is called anew for each question, so changes to the tree between two
// questions count.
class HitTestTest : public RenderFixture {};

TEST_F(HitTestTest, TopmostButtonWins) {
  // Below spans x -150 to 150 and Above -50 to 250, so x = 100 lies in both and x = -100 in Below
  // alone. At y = 200 the point is past the half height of 50.
  SceneObject* below = ButtonBox("Below", {0, 0}, 300, 100);
  SceneObject* above = ButtonBox("Above", {100, 0}, 300, 100);

  EXPECT_EQ(Drawn().HitTest({100, 0}), above);
  EXPECT_EQ(Drawn().HitTest({-100, 0}), below);
  EXPECT_EQ(Drawn().HitTest({0, 200}), nullptr);
  EXPECT_EQ(HitTest(engine.Tree(), {100, 0}), above);
}

TEST_F(HitTestTest, WhatIsDrawnAboveAButtonCoversItOnlyWhenOpaqueAndNotPartOfIt) {
  struct Case {
    const char* what;
    float alpha;
    bool childOfButton;
    bool label;
    bool covers;
    bool passesTouches = false;
  };
  // Opacity alone does not decide: 0.9 covers and 0.4 does not, but an opaque child of the button,
  // a label, or a sprite with _coversTouches off also leaves the button reachable.
  const Case cases[] = {
      {"a panel backdrop", 0.9f, false, false, true},
      {"a faint veil", 0.4f, false, false, false},
      {"the button's own icon", 1, true, false, false},
      {"a label", 1, false, true, false},
      {"an opaque decoration that lets touches through", 1, false, false, false, true},
  };
  for (const Case& c : cases) {
    // The tree is emptied first, or a button or cover from the previous case would take part in
    // this one.
    engine.Tree().ClearScene();
    engine.Tree().FlushDestroyed();
    SceneObject* button = ButtonBox("Bn", {}, 300, 100);
    SceneObject* over = Box("Over", {}, 720, 1280, c.childOfButton ? button : nullptr);
    if (c.label) {
      over->AddComponent<Label>("covering words");
    } else {
      over->AddComponent<Sprite>("Backdrop", Color(0, 0, 0, c.alpha))->_coversTouches =
          !c.passesTouches;
    }
    // Both questions must agree: a covered point hits null, since the cover is no button, and
    // CoverAt then has something to name.
    EXPECT_EQ(Drawn().HitTest({0, 0}), c.covers ? nullptr : button) << c.what;
    EXPECT_EQ(Drawn().CoverAt(button, {0, 0}).has_value(), c.covers) << c.what;
  }
}

TEST_F(HitTestTest, AFadedParentMakesASpriteSeeThrough) {
  SceneObject* button = ButtonBox("Bn", {}, 300, 100);
  SceneObject* panel = Box("Panel", {}, 720, 1280);
  // The sprite's own colour stays the same throughout; only the parent's _alpha changes, so the
  // answer must come from the combined opacity.
  SpriteBox("Backdrop", {}, 720, 1280, {}, panel);
  EXPECT_EQ(Drawn().HitTest({0, 0}), nullptr);
  LayoutRect::Of(panel)._alpha = 0.3f;
  EXPECT_EQ(Drawn().HitTest({0, 0}), button);
}

TEST_F(HitTestTest, ADisabledButtonStillTakesTheTouch) {
  ButtonBox("Enabled", {}, 300, 100);
  // Made second at the same place, so it lies on top. The touch must stop here and not fall
  // through to the enabled button.
  SceneObject* off = ButtonBox("Disabled", {}, 300, 100);
  off->GetComponent<Button>()->_isEnabled = false;
  EXPECT_EQ(Drawn().HitTest({0, 0}), off);
}

TEST_F(HitTestTest, PointsOffScreenHitNothing) {
  ButtonBox("Huge", {}, 4000, 4000);
  EXPECT_NE(Drawn().HitTest({0, 0}), nullptr);
  // The button reaches 2000 units from the centre and so contains all these points. It is the
  // screen that ends at x = 360 and y = -640, one unit short of the first two.
  for (Vec3 p : {Vec3{361, 0}, Vec3{0, -641}, Vec3{1500, 0}}) {
    EXPECT_EQ(Drawn().HitTest(p), nullptr) << p.x << "," << p.y;
  }
}

TEST_F(HitTestTest, TurnedButtonsAreHitWhereTheyAreDrawn) {
  SceneObject* bar = ButtonBox("Bar", {}, 200, 20);
  // A quarter turn makes the 200 x 20 bar 20 wide and 200 high: y = 90 is now within its half
  // height of 100, and x = 90 is outside its half width of 10. Unturned, both answers would be
  // reversed.
  bar->SetEulerAngles({0, 0, 90});
  EXPECT_EQ(Drawn().HitTest({0, 90}), bar);
  EXPECT_EQ(Drawn().HitTest({90, 0}), nullptr);
}

TEST_F(HitTestTest, TheAdOverlayTakesEveryTouchButItsOwnClose) {
  SceneObject* sceneButton = ButtonBox("Bn_Scene", {}, 300, 100);
  LocalAdNetwork& ads = engine.GetAds();
  ads.LoadRewardedVideo("unit");
  ads.ShowRewardedVideo({}, {});
  SceneObject* close = engine.Tree().Find("Bn_AdClose");
  // Stops the test here if there is no close button, because its centre is worked out below.
  ASSERT_NE(close, nullptr);

  EXPECT_EQ(Drawn().HitTest({0, 0}), engine.Tree().Find("Panel_AdVideo"));
  EXPECT_EQ(Drawn().HitTest(*OnScreenCentre(close)), close);
  EXPECT_EQ(Drawn().CoverAt(sceneButton, {0, 0}), "'Panel_AdVideo'");
}

TEST_F(HitTestTest, BannersCoverWhatIsBelowThem) {
  SceneObject* button = ButtonBox("Bn_Bottom", {0, -600}, 300, 80);
  LocalAdNetwork& ads = engine.GetAds();
  const int banner = ads.CreateBanner("b", LocalAdNetwork::BannerSize::AdaptiveFullWidth,
                                      LocalAdNetwork::BannerPosition::Bottom);
  ads.LoadBanner(banner);
  ads.ShowBanner(banner);
  // The banner is not an object of the tree, so the hit is null and CoverAt gives a fixed
  // description in place of a quoted name.
  EXPECT_EQ(Drawn().HitTest({0, -600}), nullptr);
  EXPECT_EQ(Drawn().CoverAt(button, {0, -600}), "an ad banner");
}

TEST_F(HitTestTest, PlainObjectsAreReachedUnlessSomethingUnrelatedIsDrawnAboveThem) {
  SceneObject* under = Box("Under", {}, 10, 10);
  SceneObject* picture = SpriteBox("Picture", {}, 200, 200);
  SpriteBox("Frame", {}, 200, 200, {}, picture);  // part of the picture
  SceneObject* over = Box("Over", {}, 10, 10);
  EXPECT_EQ(Drawn().CoverAt(picture, {0, 0}), std::nullopt);
  EXPECT_EQ(Drawn().CoverAt(over, {0, 0}), std::nullopt);
  // Picture and its child Frame both lie above Under; the topmost of them is the one named.
  EXPECT_EQ(Drawn().CoverAt(under, {0, 0}), "'Frame'");
  SceneObject* labelOfButton = Box("Label", {}, 100, 40, ButtonBox("Bn", {0, 400}, 300, 100));
  EXPECT_EQ(Drawn().CoverAt(labelOfButton, {0, 400}), std::nullopt);  // its button takes it
}

TEST_F(HitTestTest, FingersAimAtTheDrawnCentre) {
  SceneObject* parent = Box("Parent", {50, 0}, 10, 10);
  SceneObject* card = Box("Card", {10, 10}, 100, 60, parent);
  LayoutRect::Of(card)._pivot = {0, 0, 0};  // bottom-left corner at its position
  // The corner is at 50 + 10 = 60, 10, and half of 100 x 60 is added to it: 110, 40.
  EXPECT_EQ(OnScreenCentre(card), (Vec3{110, 40}));

  // An offset on the parent's Animator moves the child's aim too, though neither local position
  // changes.
  parent->AddComponent<Animator>()->_offset = {100, 0};
  EXPECT_EQ(OnScreenCentre(card), (Vec3{210, 40}));

  SceneObject* bare = engine.Tree().Create("Bare");  // no rectangle: its origin
  bare->SetLocalPosition({-20, 30});
  EXPECT_EQ(OnScreenCentre(bare), (Vec3{-20, 30}));
  // No value comes back for a centre off the screen or for an inactive object, so callers must
  // check before using the point.
  EXPECT_EQ(OnScreenCentre(Box("Away", {1500, 0}, 100, 100)), std::nullopt);
  card->SetActive(false);
  EXPECT_EQ(OnScreenCentre(card), std::nullopt);
}

}  // namespace
}  // namespace eng::test
