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

// A text larger than the bound is cut to what fits, whichever way it is large (and is not
// laid out whole first), and said once; a text within it is drawn as always.
TEST(FontStack, ATextLargerThanTheBoundIsCutToWhatFits) {
  Log::SetCapture(true);
  Log::SetQuiet(true);
  FontStack fonts;
  if (!fonts.Usable()) GTEST_SKIP() << "no font installed";
  constexpr size_t kBound = 720 * 1280 * 2;
  std::string manyLines;
  for (int i = 0; i < 500'000; ++i) manyLines += "w\n";
  std::string hangul;
  while (hangul.size() < 1'000'000) hangul += "사과";
  struct Case {
    const char* name;
    std::string text;
    Label::Effect effect;
  };
  const Case cases[] = {
      {"500,000 line breaks", manyLines, Label::Effect::None},
      {"500,000 empty lines", "w" + std::string(500'000, '\n') + "w", Label::Effect::Outline},
      {"one line of a million letters", std::string(1'000'000, 'w'), Label::Effect::None},
      {"a megabyte of Hangul", hangul, Label::Effect::Shadow},
      {"long lines, many of them",
       [] {
         std::string t;
         for (int i = 0; i < 2'000; ++i) t += std::string(500, 'm') + "\n";
         return t;
       }(),
       Label::Effect::Outline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontStack::Style style;
    style.pixelSize = 32;
    style.effect = c.effect;
    style.maxPixels = kBound;
    const SurfacePtr block(fonts.Render({{c.text, Color{}}}, style).surface);
    ASSERT_TRUE(block);
    EXPECT_LE(static_cast<size_t>(block->w) * block->h, kBound) << block->w << " x " << block->h;
    EXPECT_GT(block->h, 30);  // the first line at least is drawn
  }
  int said = 0;
  for (const std::string& line : Log::Captured()) {
    said += line.find("too large to draw") != std::string::npos;
  }
  EXPECT_EQ(said, 1);

  // Within the bound nothing changes.
  FontStack::Style bounded, unbounded;
  bounded.maxPixels = kBound;
  const std::vector<Label::Run> small = {{"Quill\n한국어", Color{}}};
  const SurfacePtr a(fonts.Render(small, bounded).surface);
  const SurfacePtr b(fonts.Render(small, unbounded).surface);
  EXPECT_TRUE(SamePixels(a.get(), b.get()));
  Log::SetQuiet(false);
  Log::SetCapture(false);
}

}  // namespace
}  // namespace eng::test
