// The one-shot sound object: it plays its clip of the scene's table after its delay and is
// gone its destroy delay later, a looping clip included.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "game/util/SoundCall.h"
#include "game/util/SoundDataAssetLink.h"
#include "tests/game/util/UtilFixture.h"

namespace qm::test {
namespace {

using namespace eng;

// The constructor puts the clip table in the tree before a test can call Make, since SoundCall is
// handed no reference to it.
class SoundCallTest : public UtilTest {
 protected:
  SoundCallTest() {
    engine.GetResources().Add(QM_BUILD_ASSETS);
    Build("SoundDataAssetLink", [](SceneObject* o) {
      o->AddComponent<SoundDataAssetLink>()->LoadClips({"", "Sound/Sound_1", "Sound/Sound_2"});
    });
  }
  SceneObject* Make(float delay, float destroyDelay, bool loop) {
    return Build("OneShot", [&](SceneObject* o) {
      auto* call = o->AddComponent<SoundCall>();
      // Counts from zero with the empty first entry included, so 2 picks "Sound/Sound_2".
      call->_soundNum = 2;
      call->_deleay = delay;
      call->_destroyDelay = destroyDelay;
      call->_isLoop = loop;
      call->_volume = 0.5f;
    });
  }
};

TEST_F(SoundCallTest, PlaysAfterItsDelayAndIsGoneItsDestroyDelayLater) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    const double shown = Time::GameTime();
    SceneObject* o = Make(0.5f, 2, loop);
    // Nothing here adds an AudioSource; it has to come with SoundCall.
    auto* audio = o->GetComponent<AudioSource>();
    ASSERT_NE(audio, nullptr);
    // 24 frames of 0.02 s end just short of the 0.5 s delay; the two frames after them reach 0.52
    // s.
    Run(0.48);
    EXPECT_EQ(audio->PlayCount(), 0);
    Run(0.04);
    EXPECT_EQ(audio->PlayCount(), 1);
    EXPECT_EQ(audio->ClipPath(), "Sound/Sound_2");
    EXPECT_EQ(audio->_loop, loop);
    EXPECT_FLOAT_EQ(audio->_volume, 0.5f);
    while (tree.FindAny("OneShot") && Time::GameTime() - shown < 5) Frames(1);
    EXPECT_EQ(tree.FindAny("OneShot"), nullptr);
    // 0.5 s delay plus 2 s destroy delay; the tolerance covers one 0.02 s frame.
    EXPECT_NEAR(Time::GameTime() - shown, 2.5, 0.03);
  }
}

}  // namespace
}  // namespace qm::test
