// The window's frame: drawn in software on the window's own image at its size in pixels, the
// UI space letter-boxed in it with black bars, following resizes, with pointer positions
// mapped back through the same letter-box. SDL's dummy video driver stands in for a display.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlWindow.h"
#include "engine/backend/sdl/SdlWindowRenderer.h"
#include "engine/backend/sdl/SurfaceBlend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tween.h"
#include "support/ScopedEnv.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

void ExpectNear(Rgb got, Rgb want, const std::string& what, int tolerance = 2) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

// Writes sprites/<name>.png: w x h pixels, each given by paint(x, y) as ARGB.
template <typename Paint>
void WriteSprite(const fs::path& folder, const std::string& name, int w, int h, Paint paint) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = paint(x, y);
  }
  fs::create_directories(folder / "sprites");
  ASSERT_EQ(IMG_SavePNG(s.get(), (folder / "sprites" / (name + ".png")).c_str()), 0);
}

// Pixels of two frames of RGB888 whose colour differs by more than two on any channel.
int CountDifferent(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
  int count = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(int((a[i] >> shift) & 0xff) - int((b[i] >> shift) & 0xff)) > 2) {
        ++count;
        break;
      }
    }
  }
  return count + static_cast<int>(std::max(a.size(), b.size()) - std::min(a.size(), b.size()));
}

class WindowFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::SetCapture(true);
    _videoDriver.emplace("SDL_VIDEODRIVER", "dummy");
    char pattern[] = "/tmp/qm-window-XXXXXX";
    _folder = ::mkdtemp(pattern);
    // Opaque, blue on the left half and green on the right; a red card with a clear border;
    // a plain white sheet.
    WriteSprite(_folder, "Test_Block", 100, 100,
                [](int x, int) { return x < 50 ? 0xff0000ffu : 0xff00ff00u; });
    WriteSprite(_folder, "Test_Card", 100, 100, [](int x, int y) {
      return x < 10 || y < 10 || x >= 90 || y >= 90 ? 0x00000000u : 0xffff0000u;
    });
    WriteSprite(_folder, "Test_Sheet", 8, 8, [](int, int) { return 0xffffffffu; });

    std::string error;
    _window = SdlWindow::Open("Quillmoor test", &error);
    ASSERT_TRUE(_window) << error;
    EngineSetup setup;
    setup.resources.Add(_folder.string());
    setup.renderer = std::make_unique<SdlWindowRenderer>(_window);
    _engine = std::make_unique<Engine>(std::move(setup));
  }
  void TearDown() override {
    _engine.reset();
    _window.reset();
    _videoDriver.reset();
    fs::remove_all(_folder);
    Log::SetQuiet(false);
  }

  SceneObject* Put(const std::string& sprite, Vec3 at, float w, float h, Color color = {}) {
    SceneObject* o = _engine->Tree().Create(sprite);
    o->SetLocalPosition(at);
    o->AddComponent<LayoutRect>(w, h);
    o->AddComponent<Sprite>(sprite, color);
    return o;
  }
  SdlWindowRenderer& Renderer() { return static_cast<SdlWindowRenderer&>(_engine->GetRenderer()); }
  void Resize(int w, int h) {
    SDL_SetWindowSize(_window->Window(), w, h);
    _engine->Frame(1.0 / 60);
  }
  // The window's pixel at a UI position, as drawn by the last frame.
  Rgb At(Vec3 ui) {
    const Vec3 p = _window->View().ToPixels(ui);
    return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  Rgb Pixel(int x, int y) {
    SDL_Surface* image = _window->Image();
    Uint8 r = 0, g = 0, b = 0;
    const Uint32 p = static_cast<const Uint32*>(image->pixels)[y * (image->pitch / 4) + x];
    SDL_GetRGB(p, image->format, &r, &g, &b);
    return {r, g, b};
  }
  // The rows of the view as drawn by the last frame.
  std::vector<Uint32> ViewPixels() {
    SDL_Surface* image = _window->Image();
    const LetterBox view = _window->View();
    std::vector<Uint32> pixels;
    for (int y = view.y; y < view.y + view.height; ++y) {
      const Uint32* row = static_cast<const Uint32*>(image->pixels) + y * (image->pitch / 4);
      pixels.insert(pixels.end(), row + view.x, row + view.x + view.width);
    }
    return pixels;
  }

  std::optional<qm::test::ScopedEnv> _videoDriver;
  fs::path _folder;
  std::shared_ptr<SdlWindow> _window;
  std::unique_ptr<Engine> _engine;
};

TEST_F(WindowFrameTest, EachFrameIsLetterBoxedAtTheWindowsSizeThroughResizes) {
  Put("Test_Block", {0, 400}, 200, 200);
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{540, 960}, {1000, 600}, {400, 1000}, {1080, 1920}, {720, 1280}};
  for (const Size& size : sizes) {
    const std::string what = std::to_string(size.w) + " x " + std::to_string(size.h);
    Resize(size.w, size.h);
    SDL_Surface* image = _window->Image();
    ASSERT_EQ(image->w, size.w) << what;
    ASSERT_EQ(image->h, size.h) << what;
    const LetterBox view = LetterBox::Fit(size.w, size.h);
    ExpectNear(At({-50, 400}), {0, 0, 255}, what + ": left half of the block");
    ExpectNear(At({50, 400}), {0, 255, 0}, what + ": right half of the block");
    ExpectNear(At({0, -300}), {0x16, 0x1a, 0x22}, what + ": the view's background");
    if (view.x > 0) ExpectNear(Pixel(view.x / 2, size.h / 2), {0, 0, 0}, what + ": side bar");
    if (view.y > 0) ExpectNear(Pixel(size.w / 2, view.y / 2), {0, 0, 0}, what + ": top bar");
    // A pointer where the block's left half is drawn lands on it in UI units.
    const Vec3 p = view.ToPixels({-50, 400});
    const Vec3 ui = _window->WindowToUi(p.x, p.y);
    EXPECT_NEAR(ui.x, -50, 1 / view.Scale() + 1e-3) << what;
    EXPECT_NEAR(ui.y, 400, 1 / view.Scale() + 1e-3) << what;

    const fs::path shot = _folder / "shot.png";
    std::string error;
    ASSERT_TRUE(_engine->GetRenderer().SaveScreenshot(shot, &error)) << error;
    SurfacePtr saved(IMG_Load(shot.c_str()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->w, view.width) << what;
    EXPECT_EQ(saved->h, view.height) << what;
    const Vec3 left = view.ToPixels({-50, 400});
    const Uint32 pixel = static_cast<const Uint32*>(
        saved->pixels)[static_cast<int>(left.y - view.y) * (saved->pitch / 4) +
                       static_cast<int>(left.x - view.x)];
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(pixel, saved->format, &r, &g, &b, &a);
    ExpectNear({r, g, b}, {0, 0, 255}, what + ": the block's left half in the screenshot");
    EXPECT_EQ(a, 255) << what;
  }
}

TEST_F(WindowFrameTest, AnImageLooksTheSameDrawnOnceAndDrawnFromItsKeptCopy) {
  // The first frame draws every image from a copy made for it, the second keeps the copies,
  // the third draws from them. SDL blends encoded and plain copies with other roundings.
  Put("Test_Block", {0, 400}, 300, 300);
  Put("Test_Card", {-150, 0}, 250, 250, {0.5f, 1, 1, 0.7f});
  Put("Test_Card", {150, 0}, 250, 250);
  Put("Test_Block", {0, -400}, 220, 160, {1, 1, 1, 0.5f});
  SceneObject* label = _engine->Tree().Create("Label");
  label->SetLocalPosition({0, -150});
  label->AddComponent<Label>("faded words", 48)->_color.a = 0.6f;
  Resize(600, 1000);
  const std::vector<Uint32> first = ViewPixels();
  for (int frame = 2; frame <= 3; ++frame) {
    _window->MarkExposed();  // drawn whole again, though nothing changed
    _engine->Frame(1.0 / 60);
    EXPECT_EQ(Renderer().Shown().whole, frame) << "frame " << frame;
    EXPECT_EQ(CountDifferent(ViewPixels(), first), 0) << "frame " << frame;
  }
  ExpectNear(At({-150, 0}), {128 * 7 / 10 + 0x16 * 3 / 10, 0x1a * 3 / 10, 0x22 * 3 / 10},
             "a tinted, faded card", 3);
}

TEST_F(WindowFrameTest, APlainSheetDimsWhatIsUnderIt) {
  Put("Test_Block", {0, 0}, 400, 400);
  Put("Test_Sheet", {0, 0}, 720, 1280, {0, 0, 0, 0.6f});  // straight: drawn as a fill
  SceneObject* turned = Put("Test_Sheet", {0, 400}, 200, 200, {0, 0, 0, 0.6f});
  turned->SetEulerAngles({0, 0, 30});  // turned: drawn as an image
  Put("Test_Block", {0, 400}, 100, 100);
  Resize(1080, 1920);
  ExpectNear(At({-100, 0}), {0, 0, 102}, "blue under 60 % black");
  ExpectNear(At({100, 0}), {0, 102, 0}, "green under 60 % black");
  ExpectNear(At({0, 600}), {0x16 * 4 / 10, 0x1a * 4 / 10, 0x22 * 4 / 10}, "background, dimmed");
  // Under both sheets, 40 % of 40 % of the background shows.
  ExpectNear(At({0, 460}), {0x16 * 16 / 100, 0x1a * 16 / 100, 0x22 * 16 / 100},
             "background under both sheets");
}

TEST_F(WindowFrameTest, AFrameThatDrawsWhatIsOnScreenIsNeitherDrawnNorShown) {
  Put("Test_Block", {0, 400}, 200, 200);
  Resize(540, 960);
  ASSERT_EQ(Renderer().Shown().whole, 1);
  const std::vector<Uint32> shown = ViewPixels();
  for (int i = 0; i < 5; ++i) _engine->Frame(1.0 / 60);
  EXPECT_EQ(Renderer().Shown().unchanged, 5);
  EXPECT_EQ(Renderer().Shown().whole + Renderer().Shown().part, 1);
  EXPECT_EQ(CountDifferent(ViewPixels(), shown), 0);
  // A screenshot still has the picture on screen.
  const fs::path shot = _folder / "still.png";
  std::string error;
  ASSERT_TRUE(_engine->GetRenderer().SaveScreenshot(shot, &error)) << error;
  SurfacePtr saved(IMG_Load(shot.c_str()));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->w, _window->View().width);
  // An exposed window is drawn and shown whole again.
  _window->MarkExposed();
  _engine->Frame(1.0 / 60);
  EXPECT_EQ(Renderer().Shown().whole, 2);
  // A change, however small, is shown.
  _engine->Tree().Find("Test_Block")->GetComponent<Sprite>()->_color = {1, 1, 1, 0.99f};
  _engine->Frame(1.0 / 60);
  EXPECT_EQ(Renderer().Shown().part, 1);
}

TEST_F(WindowFrameTest, AFrameDrawnWhereItChangedLooksAsIfDrawnWhole) {
  // Static pictures under and over things that move, turn, fade, flash and change text, each
  // in turn (together they would change most of the screen, which is drawn whole).
  Put("Test_Block", {0, 0}, 720, 1280);
  Put("Test_Card", {100, 300}, 300, 300, {0.5f, 1, 1, 0.8f});
  SceneObject* glider = Put("Test_Card", {-300, 300}, 160, 160);
  auto* glide = glider->AddComponent<TweenPosition>();
  glide->_from = {-300, 300};
  glide->_to = {-100, 250};
  glide->_duration = 0.3f;
  glide->_style = Tween::Style::PingPong;
  SceneObject* spinner = Put("Test_Block", {-150, -250}, 120, 90);
  auto* spin = spinner->AddComponent<Animator>();
  spin->AddState({"Spin", Animator::Motion::Spin, 0.4f, {}, true});
  SceneObject* hit = Put("Test_Card", {200, -250}, 150, 150);
  auto* blow = hit->AddComponent<Animator>();
  blow->AddState({"Hit", Animator::Motion::Hit, 0.3f, {30, 0, 0}, false});
  SceneObject* fader = Put("Test_Block", {0, -500}, 200, 100);
  auto* fade = fader->AddComponent<TweenAlpha>();
  fade->_duration = 0.25f;
  fade->_style = Tween::Style::Loop;
  SceneObject* counter = _engine->Tree().Create("Counter");
  counter->SetLocalPosition({0, 550});
  auto* label = counter->AddComponent<Label>("0", 40);
  LayoutRect::Of(counter)._width = 40;  // the text runs out of its rectangle
  Put("Test_Sheet", {0, 280}, 720, 40, {0, 0, 0, 0.5f});  // over the glider's path
  glide->SetEnabled(false);
  fade->SetEnabled(false);
  Resize(540, 960);

  const auto frames = [&](const std::string& what, const std::function<void(int)>& step,
                          int leastParts = 6) {
    const long long partsBefore = Renderer().Shown().part;
    for (int frame = 0; frame < 8; ++frame) {
      step(frame);
      _engine->Frame(1.0 / 60);
      const std::vector<Uint32> drawn = ViewPixels();
      std::string error;
      ASSERT_TRUE(_engine->GetRenderer().SaveScreenshot(_folder / "whole.png", &error)) << error;
      EXPECT_EQ(CountDifferent(drawn, ViewPixels()), 0) << what << ", frame " << frame;
    }
    EXPECT_GE(Renderer().Shown().part - partsBefore, leastParts) << what;
  };
  // Moved by less than makes a pixel of difference, a sprite mostly needs no drawing.
  const long long unchangedBefore = Renderer().Shown().unchanged;
  frames(
      "a creep", [&](int f) { glider->SetLocalPosition({-300 + 0.45f * f, 300 + 0.3f * f}); },
      1);
  EXPECT_GE(Renderer().Shown().unchanged - unchangedBefore, 4);
  frames("a glide", [&](int f) { glide->SetEnabled(f < 7); });
  frames("a turn", [&](int f) {
    if (f == 0) spin->Play("Spin");
  });
  spin->SetEnabled(false);
  frames("a blow", [&](int f) {
    if (f == 0) blow->Play("Hit");
  });
  frames("a fade", [&](int f) { fade->SetEnabled(f < 7); });
  frames("a count", [&](int f) { label->SetText(std::to_string((f + 1) * 1117 % 9973)); });
}

}  // namespace
}  // namespace eng::test
