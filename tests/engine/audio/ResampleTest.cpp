// Pitch by resampling: the length follows the pitch, values are interpolated along the
// clip, and channels stay apart.
#include "engine/audio/Resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace eng::test {
namespace {

TEST(Resample, LengthFollowsThePitchAndValuesFollowTheClip) {
  // Stereo: the left channel a ramp, the right one constant.
  constexpr size_t kFrames = 1000;
  std::vector<std::int16_t> clip;
  for (size_t i = 0; i < kFrames; ++i) {
    clip.push_back(static_cast<std::int16_t>(i * 10));
    clip.push_back(-500);
  }
  struct Case {
    float pitch;
    size_t frames;
  };
  for (const Case c : {Case{1, 1000}, Case{0.9f, 1111}, Case{2, 500}, Case{0.5f, 1999}}) {
    const auto out = ResampleForPitch(clip.data(), kFrames, 2, c.pitch);
    ASSERT_EQ(out.size(), c.frames * 2) << c.pitch;
    for (size_t i = 0; i < c.frames; i += 97) {
      EXPECT_NEAR(out[2 * i], std::lround(i * c.pitch * 10), 1) << c.pitch << " at " << i;
      EXPECT_EQ(out[2 * i + 1], -500) << c.pitch << " at " << i;
    }
  }
}

TEST(Resample, NoPitchOrNoSamplesLeaveTheClipAsItIs) {
  const std::vector<std::int16_t> clip = {1, 2, 3, 4};
  EXPECT_EQ(ResampleForPitch(clip.data(), 4, 1, 0), clip);
  EXPECT_EQ(ResampleForPitch(clip.data(), 4, 1, -1), clip);
  EXPECT_TRUE(ResampleForPitch(clip.data(), 0, 2, 0.9f).empty());
}

}  // namespace
}  // namespace eng::test
