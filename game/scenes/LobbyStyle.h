#pragma once
// The lobby's colours and text styles, shared by the parts of its scene builder.
#include "engine/core/Math.h"
#include "engine/ui/Label.h"
#include "game/scenes/SceneKit.h"

namespace qm::lobbyscene {

inline constexpr eng::Color kInk = eng::Color::Hex(0x24263a);
inline constexpr eng::Color kMutedInk = eng::Color::Hex(0x5c6080);
inline constexpr eng::Color kWhite{1, 1, 1, 1};
inline constexpr eng::Color kGold = eng::Color::Hex(0xffd166);
inline constexpr eng::Color kRuby = eng::Color::Hex(0xef476f);
inline constexpr eng::Color kGreen = eng::Color::Hex(0x06d6a0);
inline constexpr eng::Color kBlue = eng::Color::Hex(0x4cc9f0);
inline constexpr eng::Color kOutline{0.08f, 0.08f, 0.12f, 1};
// Above half opaque: a backdrop of this alpha keeps touches off what lies below it.
inline constexpr eng::Color kDim{0, 0, 0, 0.6f};
inline constexpr eng::Color kDeepGold = eng::Color::Hex(0xb7791f);  // gold text on paper
// One colour per stage group, A to D, and the infinite dungeons'.
inline constexpr eng::Color kGroupTint[5] = {eng::Color::Hex(0x7bd389), eng::Color::Hex(0x6fb7f0),
                                             eng::Color::Hex(0xf2a65a), eng::Color::Hex(0xd17fe0),
                                             eng::Color::Hex(0xf25f5c)};

// Panels wait off screen here and glide to (0, 0) when opened.
inline constexpr eng::Vec3 kParkedRight{1500, 0, 0};
inline constexpr eng::Vec3 kParkedLeft{-2000, 0, 0};

inline kit::TextStyle Title(int size, eng::Color color = kWhite) {
  return {.size = size,
          .color = color,
          .effect = eng::Label::Effect::Outline,
          .effectColor = kOutline,
          .bold = true};
}
inline kit::TextStyle Body(int size, eng::Color color = kInk,
                           eng::Label::Align align = eng::Label::Align::Center) {
  return {.size = size, .color = color, .align = align};
}
inline kit::TextStyle Strong(int size, eng::Color color = kInk,
                             eng::Label::Align align = eng::Label::Align::Center) {
  return {.size = size, .color = color, .align = align, .bold = true};
}

}  // namespace qm::lobbyscene
