// Every picture the scenes draw exists as a rendered sprite at exactly the size it is drawn:
// a sprite name that matches no image draws a plain box, and an image of another size is
// scaled on every frame, which the software renderer cannot afford.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"
#include "game/core/HeroStateMgr.h"
#include "game/scenes/BootScene.h"
#include "game/scenes/GameDataSaveScene.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/MainScene.h"
#include "game/scenes/PrincessEventScene.h"
#include "game/scenes/StoryScene.h"

namespace qm::content_test {
namespace {

namespace fs = std::filesystem;

const fs::path kSprites = fs::path(QM_BUILD_ASSETS) / "sprites";

struct Size {
  int w, h;
  bool operator<(const Size& o) const { return w != o.w ? w < o.w : h < o.h; }
};

// The width and height a PNG file's header gives; nullopt when the file is not a PNG.
std::optional<Size> PngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
  static const unsigned char kMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(std::begin(kMagic), std::end(kMagic), head)) return std::nullopt;
  const auto word = [&](int at) {
    return static_cast<int>(std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 |
                            std::uint32_t{head[at + 2]} << 8 | head[at + 3]);
  };
  return Size{word(16), word(20)};
}

// What a scene draws: each sprite name with the sizes (in UI units, which are the frame's
// pixels) its objects give it, inactive objects and off-screen panels included.
using Drawn = std::map<std::string, std::set<Size>>;

Drawn SpritesOf(const char* scene, void (*build)(eng::SceneTree&)) {
  eng::EngineSetup setup;
  setup.resources.Add(QM_BUILD_ASSETS);
  setup.resources.Add(QM_SOURCE_ASSETS);
  eng::Engine engine{std::move(setup)};
  engine.GetScenes().Register(scene, build);
  engine.GetScenes().Load(scene);
  engine.GetScenes().ApplyPending(engine.Tree());
  Drawn drawn;
  engine.Tree().ForEach([&](eng::SceneObject& obj) {
    const auto* sprite = obj.GetComponent<eng::Sprite>();
    if (!sprite || sprite->_spriteName.empty()) return;
    eng::Vec3 min, max;
    const eng::LayoutRect& rect = eng::LayoutRect::Of(&obj);
    rect.WorldBounds(min, max);
    // The image the drawing picks for the sprite at its size (a sprite drawn at several sizes
    // has one per size).
    drawn[sprite->ImageAt(rect._width, rect._height)].insert(
        {static_cast<int>(std::lround(max.x - min.x)),
         static_cast<int>(std::lround(max.y - min.y))});
  });
  return drawn;
}

// One line per sprite that has no image, or an image of another size than one it is drawn at.
std::string Problems(const Drawn& drawn) {
  std::ostringstream out;
  for (const auto& [name, sizes] : drawn) {
    const std::optional<Size> image = PngSize(kSprites / (name + ".png"));
    for (const Size& s : sizes) {
      if (!image) {
        out << "\n  " << name << " (drawn " << s.w << " x " << s.h << "): no image";
      } else if (std::abs(image->w - s.w) > 1 || std::abs(image->h - s.h) > 1) {
        out << "\n  " << name << " is drawn " << s.w << " x " << s.h << " but rendered " << image->w
            << " x " << image->h;
      }
    }
  }
  return out.str();
}

class SceneArtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kSprites / "Battle_Backdrop.png")) {
      GTEST_SKIP() << "the sprites are not rendered (rsvg-convert missing at build time)";
    }
    eng::Log::SetQuiet(true);
  }
  void TearDown() override { eng::Log::SetQuiet(false); }
};

TEST_F(SceneArtTest, EverySceneDrawsOnlySpritesRenderedAtTheirSize) {
  const struct {
    const char* scene;
    void (*build)(eng::SceneTree&);
  } scenes[] = {{kBootSceneName, BuildBootScene},
                {kStorySceneName, BuildStoryScene},
                {kMainSceneName, BuildMainScene},
                {kIntroSceneName, BuildLobbyScene},
                {kPrincessEventSceneName, BuildPrincessEventScene},
                {kGameDataSaveSceneName, BuildGameDataSaveScene}};
  for (const auto& s : scenes) {
    SCOPED_TRACE(s.scene);
    const Drawn drawn = SpritesOf(s.scene, s.build);
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(Problems(drawn), "");
  }
}

// "Window_05" is both a collected daily goal's bar and a received mailbox entry, at two
// sizes: the drawing picks the image rendered at the size it draws.
TEST_F(SceneArtTest, ASpriteDrawnAtTwoSizesHasAnImageForEach) {
  eng::EngineSetup setup;
  setup.resources.Add(QM_BUILD_ASSETS);
  eng::Engine engine{std::move(setup)};
  eng::Sprite sprite("Window_05");
  Drawn drawn;
  drawn[sprite.ImageAt(560, 120)].insert({560, 120});
  drawn[sprite.ImageAt(640, 170)].insert({640, 170});
  EXPECT_EQ(drawn.size(), 2u);
  EXPECT_EQ(Problems(drawn), "");
}

TEST_F(SceneArtTest, TheBattlePortraitHasAnImageForEveryHero) {
  // The battle names its portrait after the hero when the fight begins: "HeroPic_" + id, at
  // the size of the portrait the scene lays out.
  const Drawn battle = SpritesOf(kMainSceneName, BuildMainScene);
  ASSERT_EQ(battle.count("HeroPic_0"), 1u);
  Drawn portraits;
  for (int id = 0; id < HeroStateMgr::kHeroCount; ++id) {
    portraits["HeroPic_" + std::to_string(id)] = battle.at("HeroPic_0");
  }
  EXPECT_EQ(Problems(portraits), "");
}

}  // namespace
}  // namespace qm::content_test
