// The fonts: each font file is opened once and set to the size, outline and style at hand, so
// what one text leaves set must not show in the next one.
#include "engine/backend/sdl/FontStack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/backend/sdl/SurfaceBlend.h"
#include "engine/core/Log.h"

namespace eng::test {
namespace {

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y) {
    const auto* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
    const auto* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
    if (std::memcmp(ra, rb, static_cast<size_t>(a->w) * 4) != 0) return false;
  }
  return true;
}

TEST(FontStack, TextLooksAndMeasuresTheSameWhateverWasDrawnBefore) {
  Log::SetQuiet(true);
  FontStack fonts;
  if (!fonts.Usable()) GTEST_SKIP() << "no font installed";
  const std::string words = "Quill 한국어 ŏŭ";
  const std::vector<Label::Run> runs = {{words, Color::Hex(0xffd166)}};
  FontStack::Style plain;
  plain.pixelSize = 40;
  const float width = fonts.Width(words, 40, false);
  const SurfacePtr first(fonts.Render(runs, plain).surface);
  ASSERT_TRUE(first);

  // Other sizes, outlines, shadows and weights set the shared fonts differently.
  struct Other {
    int pixelSize;
    bool bold;
    Label::Effect effect;
  };
  const Other others[] = {{64, false, Label::Effect::Outline},
                          {28, false, Label::Effect::Shadow},
                          {40, true, Label::Effect::None},
                          {52, true, Label::Effect::Outline}};
  for (const Other& o : others) {
    FontStack::Style style;
    style.pixelSize = o.pixelSize;
    style.bold = o.bold;
    style.effect = o.effect;
    const SurfacePtr drawn(fonts.Render(runs, style).surface);
    EXPECT_TRUE(drawn);
    fonts.Width(words, o.pixelSize + 3, o.bold);

    const SurfacePtr again(fonts.Render(runs, plain).surface);
    EXPECT_TRUE(SamePixels(first.get(), again.get()))
        << "after text at " << o.pixelSize << " px, bold " << o.bold;
    EXPECT_EQ(fonts.Width(words, 40, false), width);
  }
  Log::SetQuiet(false);
}

}  // namespace
}  // namespace eng::test
