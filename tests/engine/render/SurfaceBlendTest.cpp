// The canvas's own pixel loops: tinting, filling with an opaque or see-through colour, and
// copying opaque images, on the two layouts a frame has (ARGB offscreen, RGB888 in a window).
#include "engine/backend/sdl/SurfaceBlend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

namespace eng::test {
namespace {

SurfacePtr Image(int w, int h, Uint32 format, Uint32 pixel) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
  SDL_FillRect(s.get(), nullptr, pixel);
  return s;
}

Uint32 At(SDL_Surface* s, int x, int y) {
  return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

TEST(SurfaceBlend, TintMultipliesEveryChannelRounded) {
  struct Case {
    Uint32 pixel;
    SDL_Color tint;
    Uint32 want;
  };
  const Case cases[] = {
      {0xffffffff, {255, 255, 255, 255}, 0xffffffff},  // white: unchanged
      {0xffffffff, {255, 0, 0, 255}, 0xffff0000},      // white tinted red
      {0xff808080, {128, 128, 128, 128}, 0x80404040},  // 128 * 128 / 255 = 64.25
      {0x80ff7f01, {255, 255, 255, 0}, 0x00ff7f01},    // a fade to nothing keeps the colour
      {0xc8643201, {127, 127, 127, 127}, 0x64321900},  // rounding to nearest
  };
  for (const Case& c : cases) {
    SurfacePtr s = Image(3, 2, SDL_PIXELFORMAT_ARGB8888, c.pixel);
    Tint(s.get(), c.tint);
    EXPECT_EQ(At(s.get(), 2, 1), c.want) << std::hex << c.pixel;
  }
}

TEST(SurfaceBlend, FillColorBlendsOverOpaquePixelsOfEitherLayout) {
  struct Case {
    Uint32 format;
    SDL_Color color;
    Uint32 under, want;
  };
  const Case cases[] = {
      // Opaque: a plain copy.
      {SDL_PIXELFORMAT_ARGB8888, {10, 20, 30, 255}, 0xffffffff, 0xff0a141e},
      // Black at 60 % over red: 255 * 0.4 = 102; the frame stays opaque.
      {SDL_PIXELFORMAT_ARGB8888, {0, 0, 0, 153}, 0xffff0000, 0xff660000},
      {SDL_PIXELFORMAT_RGB888, {0, 0, 0, 153}, 0x00ff0000, 0x00660000},
      // White at half over black.
      {SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 128}, 0xff000000, 0xff808080},
      // Clear: nothing changes.
      {SDL_PIXELFORMAT_ARGB8888, {255, 255, 255, 0}, 0xff123456, 0xff123456},
  };
  for (const Case& c : cases) {
    SurfacePtr s = Image(4, 4, c.format, c.under);
    FillColor(s.get(), {0, 0, 4, 4}, c.color);
    EXPECT_EQ(At(s.get(), 3, 3) & (c.format == SDL_PIXELFORMAT_RGB888 ? 0xffffff : ~0u), c.want)
        << std::hex << c.under << " alpha " << int(c.color.a);
  }
}

TEST(SurfaceBlend, FillColorStaysInsideTheClipRectangle) {
  SurfacePtr s = Image(10, 10, SDL_PIXELFORMAT_ARGB8888, 0xff000000);
  const SDL_Rect clip{2, 2, 4, 4};
  SDL_SetClipRect(s.get(), &clip);
  FillColor(s.get(), {-5, -5, 30, 30}, {255, 255, 255, 255});
  FillColor(s.get(), {-5, -5, 30, 30}, {255, 0, 0, 128});
  EXPECT_EQ(At(s.get(), 1, 1), 0xff000000u);
  EXPECT_EQ(At(s.get(), 6, 6), 0xff000000u);
  EXPECT_EQ(At(s.get(), 2, 2), 0xffff7f7fu);
  EXPECT_EQ(At(s.get(), 5, 5), 0xffff7f7fu);
}

TEST(SurfaceBlend, CopyOpaqueClipsAndRefusesOtherLayouts) {
  SurfacePtr image = Image(4, 4, SDL_PIXELFORMAT_ARGB8888, 0xff00ff00);
  static_cast<Uint32*>(image->pixels)[0] = 0xffff0000;  // top-left red
  SurfacePtr target = Image(6, 6, SDL_PIXELFORMAT_RGB888, 0);
  const SDL_Rect clip{0, 0, 5, 5};
  SDL_SetClipRect(target.get(), &clip);
  // Placed partly off the top-left corner and past the clip's right and bottom edges.
  ASSERT_TRUE(CopyOpaque(image.get(), {0, 0, 4, 4}, target.get(), -1, 2));
  EXPECT_EQ(At(target.get(), 0, 2) & 0xffffff, 0x00ff00u);  // column 1 of the image
  EXPECT_EQ(At(target.get(), 2, 4) & 0xffffff, 0x00ff00u);
  EXPECT_EQ(At(target.get(), 0, 1) & 0xffffff, 0u);  // above the image
  EXPECT_EQ(At(target.get(), 2, 5) & 0xffffff, 0u);  // below the clip
  // The part src of the image: its top-left pixel lands at (3, 0).
  ASSERT_TRUE(CopyOpaque(image.get(), {0, 0, 1, 1}, target.get(), 3, 0));
  EXPECT_EQ(At(target.get(), 3, 0) & 0xffffff, 0xff0000u);

  SurfacePtr other = Image(6, 6, SDL_PIXELFORMAT_ABGR8888, 0);
  EXPECT_FALSE(CopyOpaque(image.get(), {0, 0, 4, 4}, other.get(), 0, 0));
  EXPECT_EQ(At(other.get(), 0, 0), 0u);
}

TEST(SurfaceBlend, OpaqueMeansEveryPixel) {
  SurfacePtr s = Image(5, 3, SDL_PIXELFORMAT_ARGB8888, 0xff102030);
  EXPECT_TRUE(Opaque(s.get()));
  static_cast<Uint32*>(s->pixels)[2 * (s->pitch / 4) + 4] = 0xfe102030;  // the last pixel
  EXPECT_FALSE(Opaque(s.get()));
}

// An image whose rows lie more than 2 GiB into its pixels (the size a text of half a million
// lines makes): drawing into its last rows reaches them, not memory before the image. The
// pixels are reserved address space; only the rows drawn become memory.
TEST(SurfaceBlend, RowsPastTwoGibibytesAreReached) {
  constexpr int kWidth = 1024, kHeight = 600'000;  // 4 KiB rows, 2.3 GiB in all
  constexpr size_t kBytes = size_t{kWidth} * 4 * kHeight;
  void* pixels = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (pixels == MAP_FAILED) GTEST_SKIP() << "no room for 2.3 GiB of address space";
  SurfacePtr tall(SDL_CreateRGBSurfaceWithFormatFrom(pixels, kWidth, kHeight, 32, kWidth * 4,
                                                     SDL_PIXELFORMAT_ARGB8888));
  ASSERT_TRUE(tall) << SDL_GetError();
  auto at = [&](int x, int y) {
    return static_cast<const Uint32*>(pixels)[size_t{static_cast<size_t>(y)} * kWidth + x];
  };
  const int last = kHeight - 1;

  SurfacePtr dot = Image(2, 2, SDL_PIXELFORMAT_ARGB8888, 0xff102030);
  BlendOver(dot.get(), tall.get(), 5, last - 1, 1);
  EXPECT_EQ(at(5, last), 0xff102030u);
  EXPECT_EQ(at(6, last - 1), 0xff102030u);

  FillColor(tall.get(), {100, last - 2, 3, 3}, {0x40, 0x50, 0x60, 255});
  EXPECT_EQ(at(102, last), 0xff405060u);

  SDL_SetSurfaceBlendMode(dot.get(), SDL_BLENDMODE_NONE);
  ASSERT_TRUE(CopyOpaque(dot.get(), {0, 0, 2, 2}, tall.get(), 200, last - 1));
  EXPECT_EQ(at(201, last), 0xff102030u);
  EXPECT_EQ(at(0, 0), 0u);  // nothing landed at the start

  tall.reset();
  munmap(pixels, kBytes);
}

}  // namespace
}  // namespace eng::test
