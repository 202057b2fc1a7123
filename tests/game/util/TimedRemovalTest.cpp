// Objects that remove or hide themselves after a delay of game time.
#include "engine/core/Time.h"
#include "engine/ui/Tween.h"
#include "game/util/AutoDestroy.h"
#include "game/util/AutoDisable.h"
#include "tests/game/util/UtilFixture.h"

namespace qm {
namespace {

using namespace eng;
using test::UtilTest;

TEST_F(UtilTest, AutoDestroyRemovesItsObjectAfterItsDelayOfGameTime) {
  ObjRef fx = Build("Fx", [](SceneObject* o) { o->AddComponent<AutoDestroy>()->_delayTime = 1; });
  Run(0.9, 0.1);
  EXPECT_TRUE(fx);
  Time::SetTimeScale(0);
  Run(5, 0.1);
  EXPECT_TRUE(fx) << "a paused game does not count down";
  Time::SetTimeScale(1);
  Run(0.3, 0.1);
  EXPECT_FALSE(fx);
}

class AutoDisableTest : public UtilTest {
 protected:
  SceneObject* fx = Build("Fx_Hit", [](SceneObject* o) {
    auto* d = o->AddComponent<AutoDisable>();
    d->_delayTime = 1;
  });
};

TEST_F(AutoDisableTest, HidesAfterEachShowingAndAnEarlyHideRestartsTheWait) {
  Run(1.1, 0.1);
  EXPECT_FALSE(fx->ActiveSelf());

  fx->SetActive(true);
  Run(0.6, 0.1);
  fx->SetActive(false);  // hidden early by something else
  fx->SetActive(true);
  Run(0.7, 0.1);  // 1.3 s after the first showing, 0.7 s after the second
  EXPECT_TRUE(fx->ActiveSelf()) << "the wait of the earlier showing must not carry over";
  Run(0.4, 0.1);
  EXPECT_FALSE(fx->ActiveSelf());
}

TEST_F(AutoDisableTest, WithTweensRewindsAndEnablesThemBeforeHiding) {
  fx->GetComponent<AutoDisable>()->_useTween = true;
  auto* move = fx->AddComponent<TweenPosition>();
  move->_to = {0, 50, 0};
  move->_duration = 0.5f;
  auto* fade = fx->AddComponent<TweenAlpha>();
  fade->_duration = 0.5f;
  Run(0.7, 0.1);  // both played through and switched themselves off
  ASSERT_FALSE(move->Enabled());
  ASSERT_FALSE(fade->Enabled());

  Run(0.4, 0.1);
  EXPECT_FALSE(fx->ActiveSelf());
  EXPECT_TRUE(move->Enabled());
  EXPECT_TRUE(fade->Enabled());
  EXPECT_EQ(move->Factor(), 0.f);
  EXPECT_EQ(fade->Factor(), 0.f);
}

}  // namespace
}  // namespace qm
