#pragma once
// Where things stand on the lobby screen (UI units, origin at the screen's centre, y up), top
// to bottom: the top bar, the hero display, the four stage-group openers in two rows, the
// infinite dungeon's opener, and two rows of round feature openers above the bottom banner.
// A new feature takes a free slot here; its opener is a FeatureButton (LobbyKit.h).
#include "engine/core/Math.h"

namespace qm::lobbyscene {

inline constexpr eng::Vec3 kTopBarAt{0, 580};
inline constexpr eng::Vec3 kHeroDisplayAt{0, 285};
// The stage-group openers: group g in row g / 2, column g % 2.
inline constexpr float kGroupOpenerRowY[2] = {5, -125};
inline constexpr float kGroupOpenerColumnX[2] = {-165, 165};
inline constexpr eng::Vec3 kInfiniteOpenerAt{0, -238};

// The feature openers, six to a row: round buttons with a caption under each.
enum class FeatureSlot {
  // upper row
  Shop,
  Achieve,
  DailyGold,
  Post,
  PrincessPost,
  Calendar,
  // lower row
  PreLesson,
  PreLessonArrow,  // kept free: the arrow that points at the pre-lesson's opener
  MiniGame,
  GameService,
  MyWords,
  Review,
};
inline constexpr int kFeaturesPerRow = 6;
inline constexpr float kFeatureRowY[2] = {-335, -460};
inline constexpr float kFeatureSpacing = 116;
inline constexpr float kFeatureCaptionY = -60;  // under the button, in its own space

constexpr eng::Vec3 FeatureSlotAt(FeatureSlot slot) {
  const int i = static_cast<int>(slot);
  const int column = i % kFeaturesPerRow, row = i / kFeaturesPerRow;
  const float x = (static_cast<float>(column) - (kFeaturesPerRow - 1) / 2.0f) * kFeatureSpacing;
  return {x, kFeatureRowY[row]};
}

}  // namespace qm::lobbyscene
