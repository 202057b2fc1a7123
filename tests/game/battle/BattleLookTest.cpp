// The battle as a player sees it: the real "Main" scene drawn offscreen with the built art,
// read back and checked where the scene's own layout puts things. A frame of plain
// rectangles (art missing, sprite names that match nothing, tints lost) or labels drawn away
// from their objects fails here.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/backend/Backends.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/services/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutRect.h"
#include "game/battle/SystemMgr.h"
#include "game/core/PlayerKeys.h"
#include "game/scenes/MainScene.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};
using PixelTest = std::function<bool(Rgb)>;

// A screenshot read back; positions are UI units (the image is the 720 x 1280 UI space).
class Frame {
 public:
  explicit Frame(const fs::path& file) {
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
      _s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Frame() {
    if (_s) SDL_FreeSurface(_s);
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  bool Loaded() const { return _s && _s->w == 720 && _s->h == 1280; }

  // The share of the object's on-screen rectangle whose pixels pass `test`.
  double ShareIn(eng::SceneObject* obj, const PixelTest& test) const {
    int passed = 0, all = 0;
    ForEachIn(obj, [&](Rgb c) {
      ++all;
      passed += test(c);
    });
    return all ? static_cast<double>(passed) / all : 0;
  }
  int CountIn(eng::SceneObject* obj, const PixelTest& test) const {
    int passed = 0;
    ForEachIn(obj, [&](Rgb c) { passed += test(c); });
    return passed;
  }
  // Colours counted at 4 bits a channel: a drawn scene has hundreds, flat boxes a handful.
  int DistinctColours() const { return static_cast<int>(Histogram().size()); }
  // The share of the screen taken by its most common colour.
  double DominantShare() const {
    int most = 0;
    for (const auto& [colour, count] : Histogram()) most = std::max(most, count);
    return static_cast<double>(most) / (_s->w * _s->h);
  }

 private:
  Rgb Pixel(int px, int py) const {
    const Uint32 p = static_cast<const Uint32*>(_s->pixels)[py * (_s->pitch / 4) + px];
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
  }
  void ForEachIn(eng::SceneObject* obj, const std::function<void(Rgb)>& fn) const {
    eng::Vec3 min, max;
    eng::LayoutRect::Of(obj).WorldBounds(min, max);
    const int x0 = std::max(0, static_cast<int>(min.x + 360)),
              x1 = std::min(_s->w, static_cast<int>(max.x + 360));
    const int y0 = std::max(0, static_cast<int>(640 - max.y)),
              y1 = std::min(_s->h, static_cast<int>(640 - min.y));
    for (int py = y0; py < y1; ++py) {
      for (int px = x0; px < x1; ++px) fn(Pixel(px, py));
    }
  }
  std::unordered_map<int, int> Histogram() const {
    std::unordered_map<int, int> counts;
    for (int py = 0; py < _s->h; ++py) {
      for (int px = 0; px < _s->w; ++px) {
        const Rgb c = Pixel(px, py);
        ++counts[(c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4)];
      }
    }
    return counts;
  }

  SDL_Surface* _s = nullptr;
};

const PixelTest kTextWhite = [](Rgb c) { return c.r > 215 && c.g > 215 && c.b > 215; };
const PixelTest kInk = [](Rgb c) { return c.r + c.g + c.b < 220; };
const PixelTest kCream = [](Rgb c) { return c.r > 215 && c.g > 195 && c.b > 140; };
const PixelTest kGolden = [](Rgb c) { return c.r > 200 && c.g > 130 && c.b < 120; };
const PixelTest kGreenish = [](Rgb c) { return c.g > c.r + 40 && c.g > c.b; };
const PixelTest kReddish = [](Rgb c) { return c.r > c.g + 60 && c.r > c.b + 20; };

class BattleLookTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 30;

  BattleLookTest() : engine(OffscreenSetup()) {
    char pattern[] = "/tmp/qm-look-XXXXXX";
    folder = ::mkdtemp(pattern);
    eng::Log::SetQuiet(true);
    eng::Log::SetCapture(true);
    engine.GetScenes().Register(kMainSceneName, BuildMainScene);
    engine.GetScenes().Register("Intro", [](eng::SceneTree& t) { t.Create("LobbyStandIn"); });
  }
  ~BattleLookTest() override {
    eng::Log::SetCapture(false);
    eng::Log::SetQuiet(false);
    fs::remove_all(folder);
  }

  void SetUp() override {
    if (!fs::exists(fs::path(QM_BUILD_ASSETS) / "sprites" / "Battle_Backdrop.png")) {
      GTEST_SKIP() << "the sprites are not rendered (rsvg-convert missing at build time)";
    }
    // Stage 0 with its five words, Lancelot at level 1, as the lobby leaves the store.
    auto& store = engine.GetStore();
    store.SetInt(keys::kSelectStageNum.Name(), 0);
    store.SetInt(keys::kMinWordNum.Name(), 0);
    store.SetInt(keys::kMaxWordNum.Name(), 4);
    store.SetInt(keys::kSelectHero.Name(), 0);
    store.SetInt(keys::HeroKey(0).Name(), 1);
    store.SetInt(keys::StageKey(0).Name(), 0);
    store.SetInt(keys::StageKey(1).Name(), -1);
    store.SetInt(keys::kUserAp.Name(), 3);
    engine.GetScenes().Load(kMainSceneName);
    engine.GetScenes().ApplyPending(engine.Tree());
  }

  void Advance(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) engine.Frame(kFrame);
  }
  bool Waiting() const { return SystemMgr::_systemMgr && SystemMgr::_systemMgr->_isWait; }
  // Runs until a question awaits its answer, then lets the board settle.
  void UntilQuestion() {
    for (double t = 0; !Waiting() && t < 30; t += kFrame) engine.Frame(kFrame);
    ASSERT_TRUE(Waiting()) << "no question was asked";
    Advance(0.5);
  }
  // Answers every question right until the stars of the result screen are lit.
  void WinToResult() {
    for (double t = 0; !Shown("Star_2") && t < 60; t += kFrame) {
      if (Waiting()) {
        eng::SceneObject* answer = engine.Tree().Find("Bn_Ex0");
        eng::Button::DeliverPress(answer);
        eng::Button::DeliverClick(answer);
      }
      engine.Frame(kFrame);
    }
    ASSERT_TRUE(Shown("Star_2")) << "the stage was not won with three stars";
    Advance(1.5);  // the result card glides in
  }
  bool Shown(const std::string& name) { return engine.Tree().Find(name) != nullptr; }
  eng::SceneObject* Obj(const std::string& name) {
    eng::SceneObject* obj = engine.Tree().Find(name);
    EXPECT_NE(obj, nullptr) << "no active object " << name;
    return obj;
  }
  std::unique_ptr<Frame> Shot(const std::string& name) {
    const fs::path file = folder / name;
    std::string error;
    EXPECT_TRUE(engine.GetRenderer().SaveScreenshot(file, &error)) << error;
    auto frame = std::make_unique<Frame>(file);
    EXPECT_TRUE(frame->Loaded()) << file;
    return frame;
  }
  // A drawn scene, not a debug view: many colours and no colour filling the screen.
  static void ExpectFinishedLook(const Frame& frame) {
    EXPECT_GT(frame.DistinctColours(), 400);
    EXPECT_LT(frame.DominantShare(), 0.2);
    EXPECT_FALSE(eng::Log::Contains("No image for sprite"));
  }

  static eng::EngineSetup OffscreenSetup() {
    eng::EngineSetup setup;
    setup.resources.Add(QM_BUILD_ASSETS);
    setup.resources.Add(QM_SOURCE_ASSETS);
    setup.renderer = eng::MakeOffscreenRenderer(false);
    setup.seed = 7;
    return setup;
  }

  eng::Engine engine;
  fs::path folder;
};

TEST_F(BattleLookTest, AQuestionShowsTheArenaThePlateAndTheAnswersWhereTheyAreLaidOut) {
  UntilQuestion();
  const auto frame = Shot("question.png");
  ASSERT_TRUE(frame->Loaded());
  ExpectFinishedLook(*frame);

  // The question word, white on the dark plate.
  EXPECT_GT(frame->CountIn(Obj("Label_Question"), kTextWhite), 150);
  EXPECT_GT(frame->ShareIn(Obj("Question_Plate"), kInk), 0.6);
  // Each answer: a cream button with its dark word on it.
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    SCOPED_TRACE("answer " + n);
    EXPECT_GT(frame->ShareIn(Obj("Bn_Ex" + n), kCream), 0.5);
    EXPECT_GT(frame->CountIn(Obj("Label_Ex" + n), kInk), 40);
  }
  // The gauges keep their tints over the light fill art.
  EXPECT_GT(frame->ShareIn(Obj("Gauge_HpHero"), kGreenish), 0.6);
  EXPECT_GT(frame->ShareIn(Obj("Gauge_HpMonster"), kReddish), 0.6);
  EXPECT_GT(frame->ShareIn(Obj("Gauge_AnswerTimer"), kGreenish), 0.6);
}

TEST_F(BattleLookTest, TheResultScreenShowsItsVerdictStarsAndButtons) {
  UntilQuestion();
  WinToResult();
  const auto frame = Shot("result.png");
  ASSERT_TRUE(frame->Loaded());
  ExpectFinishedLook(*frame);

  EXPECT_GT(frame->CountIn(Obj("Label_Win"), kGolden), 300);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("star " + std::to_string(i));
    EXPECT_GT(frame->ShareIn(Obj("Star_" + std::to_string(i)), kGolden), 0.12);
  }
  for (const char* button : {"Bn_Retry", "Bn_GoLobby", "Bn_GoNext"}) {
    SCOPED_TRACE(button);
    EXPECT_GT(frame->ShareIn(Obj(button), kGolden), 0.25);
    EXPECT_GT(frame->CountIn(Obj(std::string("Label_") + button), kInk), 100);
  }
}

}  // namespace
}  // namespace qm::test
