// The letter-box: where the portrait UI space sits in windows of every shape, and the
// mapping of window pixels to UI units and back.
#include "engine/render/LetterBox.h"

#include <gtest/gtest.h>

namespace eng::test {
namespace {

TEST(LetterBox, FitsTheLargestPortraitViewCentredWithBars) {
  struct Case {
    int w, h;
    LetterBox view;
  };
  const Case cases[] = {
      {720, 1280, {0, 0, 720, 1280}},     // exactly the UI space
      {1080, 1920, {0, 0, 1080, 1920}},   // a dense phone screen
      {1920, 1080, {656, 0, 608, 1080}},  // a landscape desktop: bars left and right
      {600, 1600, {0, 266, 600, 1067}},   // taller than 9:16: bars above and below
      {540, 960, {0, 0, 540, 960}},       // the default window
      {0, 0, {0, 0, 1, 1}},               // a minimised window: still a valid view
  };
  for (const Case& c : cases) {
    const LetterBox got = LetterBox::Fit(c.w, c.h);
    EXPECT_EQ(got.x, c.view.x) << c.w << "x" << c.h;
    EXPECT_EQ(got.y, c.view.y) << c.w << "x" << c.h;
    EXPECT_EQ(got.width, c.view.width) << c.w << "x" << c.h;
    EXPECT_EQ(got.height, c.view.height) << c.w << "x" << c.h;
  }
}

TEST(LetterBox, MapsWindowPixelsToUiUnitsThroughTheBars) {
  const LetterBox view = LetterBox::Fit(1920, 1080);  // view 608 px wide from x = 656
  const float s = view.Scale();
  EXPECT_NEAR(s, 608.f / 720, 1e-6);
  const Vec3 topLeft = view.ToUi(656, 0);
  EXPECT_NEAR(topLeft.x, -360, 1e-3);
  EXPECT_NEAR(topLeft.y, 640, 1e-3);
  const Vec3 centre = view.ToUi(656 + 304, 540);
  EXPECT_NEAR(centre.x, 0, 1e-3);
  EXPECT_NEAR(centre.y, 0, 0.6);           // half a pixel of rounding in the view's height
  EXPECT_LT(view.ToUi(100, 540).x, -360);  // in the left bar: beyond the screen edge

  for (Vec3 ui : {Vec3{0, 0}, Vec3{-360, 640}, Vec3{123.5f, -456.25f}}) {
    const Vec3 px = view.ToPixels(ui);
    const Vec3 back = view.ToUi(px.x, px.y);
    EXPECT_NEAR(back.x, ui.x, 1e-3);
    EXPECT_NEAR(back.y, ui.y, 1e-3);
  }
}

}  // namespace
}  // namespace eng::test
