// The offscreen frame: a small scene drawn with SDL's software blitters and saved as PNG,
// read back and checked where the layout puts things (tolerantly: fonts and filtering may
// move a pixel or two).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "RenderFixture.h"
#include "engine/backend/Backends.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

// A PNG read back as ARGB pixels.
class Image {
 public:
  explicit Image(const fs::path& file) {
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
      _s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Image() {
    if (_s) SDL_FreeSurface(_s);
  }
  bool Loaded() const { return _s != nullptr; }
  int Width() const { return _s->w; }
  int Height() const { return _s->h; }
  // The pixel at a UI position (the image is the 720 x 1280 UI space).
  Rgb At(float x, float y) const {
    const int px = static_cast<int>(x + 360), py = static_cast<int>(640 - y);
    const Uint32 p = static_cast<const Uint32*>(_s->pixels)[py * (_s->pitch / 4) + px];
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
  }
  // How many pixels of a UI rectangle are brighter than `level` on every channel.
  int BrightIn(float x0, float y0, float x1, float y1, int level = 200) const {
    int count = 0;
    for (float y = y0; y < y1; ++y) {
      for (float x = x0; x < x1; ++x) {
        const Rgb c = At(x, y);
        if (c.r > level && c.g > level && c.b > level) ++count;
      }
    }
    return count;
  }

 private:
  SDL_Surface* _s = nullptr;
};

class OffscreenFrameTest : public RenderFixture {
 protected:
  OffscreenFrameTest() {
    char pattern[] = "/tmp/qm-render-XXXXXX";
    _folder = ::mkdtemp(pattern);
  }
  ~OffscreenFrameTest() override { fs::remove_all(_folder); }

  // A fresh engine that draws offscreen, with the built art.
  void UseOffscreen() {
    EngineSetup setup;
    setup.resources.Add(QM_BUILD_ASSETS);
    setup.renderer = MakeOffscreenRenderer(false);
    _offscreen = std::make_unique<Engine>(std::move(setup));
  }
  SceneObject* Put(const std::string& name, Vec3 at, float w, float h) {
    SceneObject* o = _offscreen->Tree().Create(name);
    o->SetLocalPosition(at);
    o->AddComponent<LayoutRect>(w, h);
    return o;
  }
  fs::path Shot(const std::string& name) {
    _offscreen->Frame(1.0 / 60);
    const fs::path file = _folder / name;
    std::string error;
    EXPECT_TRUE(_offscreen->GetRenderer().SaveScreenshot(file, &error)) << error;
    return file;
  }

  fs::path _folder;
  std::unique_ptr<Engine> _offscreen;
};

TEST_F(OffscreenFrameTest, ASmallSceneIsSavedWithEverythingWhereTheLayoutPutsIt) {
  UseOffscreen();
  Put("Red", {-200, 300}, 200, 200)->AddComponent<Sprite>("Button_Rounded", Color::Hex(0xff0000));
  Put("NoArt", {200, 300}, 200, 200)->AddComponent<Sprite>("NoSuchArt", Color::Hex(0x00ff00));
  auto* gauge = Put("Gauge", {0, 0}, 400, 40)->AddComponent<Sprite>("Gauge_Fill");
  gauge->_fillAmount = 0.5f;
  Put("Label_Words", {0, -300}, 700, 100)->AddComponent<Label>("WWW 한국 ŏŭ", 64);

  const Image image(Shot("frame.png"));
  ASSERT_TRUE(image.Loaded());
  EXPECT_EQ(image.Width(), 720);
  EXPECT_EQ(image.Height(), 1280);
  const Rgb red = image.At(-200, 300), green = image.At(200, 300), empty = image.At(0, 500);
  EXPECT_GT(red.r, 180);
  EXPECT_LT(red.g, 80);
  EXPECT_GT(green.g, 180);
  EXPECT_LT(green.r, 80);
  EXPECT_LT(empty.r + empty.g + empty.b, 150);               // the dark background
  EXPECT_GT(image.BrightIn(-150, -10, -50, 10, 150), 1000);  // the filled left half
  EXPECT_EQ(image.BrightIn(50, -10, 150, 10, 150), 0);       // the empty right half
  EXPECT_GT(image.BrightIn(-350, -340, 350, -260), 500);     // the label's text
  EXPECT_EQ(image.BrightIn(-350, -500, 350, -400), 0);       // below it: nothing
  EXPECT_TRUE(Log::Contains("No image for sprite 'NoSuchArt'"));
}

TEST_F(OffscreenFrameTest, ACharacterNoFontHasIsLeftOutRatherThanDrawnAsABox) {
  UseOffscreen();
  auto* label = Put("Label", {0, 0}, 700, 100)->AddComponent<Label>("AB", 64);
  const Image plain(Shot("plain.png"));
  label->SetText(
      "A\xF4\x8F\xBF\xBD"
      "B");  // U+10FFFD, a private character no font draws
  const Image unknown(Shot("unknown.png"));
  ASSERT_TRUE(plain.Loaded() && unknown.Loaded());
  EXPECT_EQ(plain.BrightIn(-200, -50, 200, 50), unknown.BrightIn(-200, -50, 200, 50));
  EXPECT_TRUE(Log::Contains("U+10FFFD"));
}

// A meaning of half a million line breaks, as a downloaded word list once carried: drawn as
// far as a few screens of text go, frame after frame, and reported once.
TEST_F(OffscreenFrameTest, AHugeTextIsDrawnAsFarAsItFits) {
  UseOffscreen();
  std::string meaning = "apple";
  for (int i = 0; i < 500'000; ++i) meaning += "\napple";
  Put("Label_Meaning", {0, 0}, 700, 100)->AddComponent<Label>(meaning, 32);
  const Image first(Shot("first.png"));
  const Image second(Shot("second.png"));
  ASSERT_TRUE(first.Loaded() && second.Loaded());
  EXPECT_GT(first.BrightIn(-350, -630, 350, 630), 1000);
  int said = 0;
  for (const std::string& line : Log::Captured()) {
    said += line.find("too large to draw") != std::string::npos;
  }
  EXPECT_EQ(said, 1);
}

// A label in the Shrink mode stays inside its width: shrunk while that is enough, then cut;
// an ordinary label runs past it.
TEST_F(OffscreenFrameTest, AShrinkingLabelStaysInsideItsWidth) {
  UseOffscreen();
  struct Row {
    const char* text;
    Label::Fit fit;
    float y;
    bool outside;  // text drawn beyond the rectangle's ends
  } rows[] = {
      {"2,147,483,647", Label::Fit::Overflow, 300, true},
      {"2,147,483,647", Label::Fit::Shrink, 150, false},                         // shrunk
      {"2,147,483,647,000,000,000 gold", Label::Fit::Shrink, 0, false},          // and cut
      {"short\n2,147,483,647,000,000,000 gold", Label::Fit::Shrink, -200, false},  // lines cut
  };
  for (const Row& r : rows) {
    auto* label = Put(std::string("Label_") + std::to_string(static_cast<int>(r.y)), {0, r.y}, 200,
                      r.y == -200 ? 120 : 60)
                      ->AddComponent<Label>(r.text, 40);
    label->_fit = r.fit;
  }
  const Image image(Shot("fit.png"));
  ASSERT_TRUE(image.Loaded());
  for (const Row& r : rows) {
    const float h = r.y == -200 ? 60 : 30;
    const int outside = image.BrightIn(-360, r.y - h, -104, r.y + h, 150) +
                        image.BrightIn(104, r.y - h, 359, r.y + h, 150);
    EXPECT_EQ(outside > 0, r.outside) << r.text << ": " << outside << " pixels outside";
    EXPECT_GT(image.BrightIn(-100, r.y - h, 100, r.y + h, 150), 200) << r.text << " is shown";
  }
}

TEST_F(OffscreenFrameTest, TheKeyboardFocusRingFramesTheFocusedControl) {
  UseOffscreen();
  Put("Go", {0, 0}, 200, 100)->AddComponent<Button>();
  _offscreen->GetInput().QueueKeyPress(Key::Tab);
  const Image image(Shot("focus.png"));
  ASSERT_TRUE(image.Loaded());
  // The bright band just outside the control's edge, yellow; its middle untouched.
  const float band = DrawList::kFocusRingWidth / 2 + 1;
  const Rgb left = image.At(-100 - band - 1, 0), top = image.At(0, 50 + band + 1);
  for (const Rgb& c : {left, top}) {
    EXPECT_GT(c.r, 200);
    EXPECT_GT(c.g, 180);
    EXPECT_LT(c.b, 80);
  }
  const Rgb middle = image.At(0, 0);
  EXPECT_LT(middle.b + middle.g, 400);
}

TEST_F(OffscreenFrameTest, HeadlessRunsDrawOnlyWhenAScreenshotAsks) {
  UseOffscreen();
  Put("Label", {0, 0}, 700, 100)->AddComponent<Label>("shown", 64);
  for (int i = 0; i < 3; ++i) _offscreen->Frame(1.0 / 60);
  EXPECT_FALSE(Log::Contains("Font for text"));  // nothing started yet
  const Image image(Shot("late.png"));
  EXPECT_GT(image.BrightIn(-350, -50, 350, 50), 100);
}

TEST_F(OffscreenFrameTest, MissingArtIsReportedOncePerName) {
  UseOffscreen();
  for (int i = 0; i < 3; ++i) {
    Put("Missing_" + std::to_string(i), {0, i * 150.f}, 100, 100)->AddComponent<Sprite>("Gone");
  }
  Shot("a.png");
  Shot("b.png");
  int lines = 0;
  for (const std::string& line : Log::Captured()) lines += line.find("'Gone'") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace eng::test
