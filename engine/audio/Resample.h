#pragma once
// Pitch by resampling: playing a clip at `pitch` times its speed raises (or lowers) its
// pitch by that factor and shortens (or lengthens) it by the same. Sound players that have
// no pitch control play a resampled copy instead.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// Interleaved 16-bit frames of `channels` channels, resampled with linear interpolation for
// playback at `pitch` (> 0) times the speed: about frames / pitch frames come back. A pitch
// of 0 or less returns the samples unchanged.
std::vector<std::int16_t> ResampleForPitch(const std::int16_t* samples, size_t frames, int channels,
                                           float pitch);

}  // namespace eng
