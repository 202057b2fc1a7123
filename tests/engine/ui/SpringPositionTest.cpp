// Spring movers: exponential glide in unscaled time, snap and self-disable, Begin.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/SpringPosition.h"

namespace eng {
namespace {

// A bare engine with one panel is stepped frame by frame while a SpringPosition moves the panel.
// Begin sets the target and switches the mover on, Frame advances it, and on arrival it lands
// exactly on the target and switches itself off.
class Spring : public ::testing::Test {
 protected:
  Engine engine{EngineSetup{}};
  SceneObject* panel = engine.Tree().Create("Panel");
  // Runs frames of length dt until `seconds` have passed.
  void Run(double seconds, double dt) {
    // Adding 0.5 rounds to the nearest frame, since a quotient just under a whole number would
    // otherwise lose one.
    const int frames = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < frames; ++i) engine.Frame(dt);
  }
  float Distance(Vec3 target) const { return (panel->LocalPosition() - target).Length(); }
};

TEST_F(Spring, AFifteenHundredUnitGlideClosesInOnTimeWhateverTheTimeScaleOrFrameRate) {
  const struct {
    float timeScale;
    double dt;
  } cases[] = {{1, 1.0 / 60}, {0, 1.0 / 60}, {1, 1.0 / 30}, {0.5f, 1.0 / 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " dt " << c.dt);
    Time::SetTimeScale(c.timeScale);
    panel->SetLocalPosition({1500, 0, 0});
    auto* spring = SpringPosition::Begin(panel, {0, 0, 0});
    Run(0.75, c.dt);
    // Falling from 1500 to between 0.1 and 1 in 0.75 s means an average decay rate of roughly 10
    // to 13 per second, whatever the frame length.
    EXPECT_LT(Distance({}), 1.0f);
    EXPECT_GT(Distance({}), 0.1f);  // still gliding, not jumped
    EXPECT_TRUE(spring->Enabled());
    Run(0.25, c.dt);
    // Exact equality needs the final snap, as a purely exponential glide only keeps getting
    // nearer.
    EXPECT_EQ(panel->LocalPosition(), Vec3(0, 0, 0));
    EXPECT_FALSE(spring->Enabled());
  }
}

TEST_F(Spring, BeginRetargetsTheObjectsOwnMover) {
  auto* first = SpringPosition::Begin(panel, {100, 0, 0}, 4);
  engine.Frame(0.1);
  auto* second = SpringPosition::Begin(panel, {-100, 50, 0}, 20);
  // The second Begin reuses the component in mid-glide, replacing both target and strength instead
  // of adding a rival mover.
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->_strength, 20);
  Run(2, 0.02);
  EXPECT_EQ(panel->LocalPosition(), Vec3(-100, 50, 0));
}

TEST_F(Spring, AMoverThatHasArrivedStaysOffUntilBegunAgain) {
  auto* spring = SpringPosition::Begin(panel, {0.05f, 0, 0});
  engine.Frame(0.02);
  EXPECT_EQ(panel->LocalPosition(), Vec3(0.05f, 0, 0));
  EXPECT_FALSE(spring->Enabled());
  panel->SetLocalPosition({300, 0, 0});  // a plain move is a jump: the mover does not react
  Run(1, 0.02);
  EXPECT_EQ(panel->LocalPosition(), Vec3(300, 0, 0));
}

TEST_F(Spring, NoStrengthMeansAJump) {
  panel->SetLocalPosition({1500, 0, 0});
  // With strength 0 the first frame covers the whole distance.
  SpringPosition::Begin(panel, {0, -2000, 0}, 0);
  engine.Frame(0.02);
  EXPECT_EQ(panel->LocalPosition(), Vec3(0, -2000, 0));
}

}  // namespace
}  // namespace eng
