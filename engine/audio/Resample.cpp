/*
 * Changes the pitch of interleaved 16-bit sound by stepping through the input `pitch` frames at a
 * time and blending the two nearest frames.
 */
#include "engine/audio/Resample.h"

#include <algorithm>
#include <cmath>

namespace eng {

std::vector<std::int16_t> ResampleForPitch(const std::int16_t* samples, size_t frames, int channels,
                                           float pitch) {
  const auto ch = static_cast<size_t>(std::max(channels, 1));
  // With no frames, frames - 1 below would wrap around.
  if (pitch <= 0 || frames == 0) return std::vector<std::int16_t>(samples, samples + frames * ch);
  // Five frames at pitch 2 give floor(4 / 2) + 1 = 3, read at 0, 2 and 4.
  const auto outFrames =
      static_cast<size_t>(std::floor(static_cast<double>(frames - 1) / pitch)) + 1;
  std::vector<std::int16_t> out(outFrames * ch);
  for (size_t i = 0; i < outFrames; ++i) {
    const double at = i * static_cast<double>(pitch);
    const size_t j = std::min(static_cast<size_t>(at), frames - 1);
    // On the last frame k equals j, which avoids reading past the end.
    const size_t k = std::min(j + 1, frames - 1);
    const double t = at - static_cast<double>(j);
    for (size_t c = 0; c < ch; ++c) {
      const double v = samples[j * ch + c] * (1 - t) + samples[k * ch + c] * t;
      out[i * ch + c] = static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
  }
  return out;
}

}  // namespace eng
