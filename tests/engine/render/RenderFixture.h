#pragma once
// A headless engine and quick ways to put widgets on its screen, for the drawing walk, hit
// testing, pointer input and the offscreen frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextInput.h"

namespace eng::test {

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::SetCapture(true);
  }
  void TearDown() override { Log::SetQuiet(false); }

  SceneObject* Box(const std::string& name, Vec3 at, float w, float h,
                   SceneObject* parent = nullptr) {
    SceneObject* o = engine.Tree().Create(name, parent);
    o->SetLocalPosition(at);
    o->AddComponent<LayoutRect>(w, h);
    return o;
  }
  SceneObject* SpriteBox(const std::string& name, Vec3 at, float w, float h, Color color = {},
                         SceneObject* parent = nullptr) {
    SceneObject* o = Box(name, at, w, h, parent);
    o->AddComponent<Sprite>(name, color);
    return o;
  }
  SceneObject* ButtonBox(const std::string& name, Vec3 at, float w, float h,
                         SceneObject* parent = nullptr) {
    SceneObject* o = SpriteBox(name, at, w, h, {}, parent);
    o->AddComponent<Button>();
    return o;
  }
  // The draw list of the tree as it stands, ads included.
  const DrawList& Drawn() {
    list.Build(engine.Tree(), &engine.GetAds());
    return list;
  }
  // Names of the objects drawn, in order, one letter per command kind: "S:" sprite,
  // "T:" text, "F:" fill.
  std::vector<std::string> Order() {
    std::vector<std::string> seen;
    for (const DrawCommand& c : Drawn().Commands()) {
      const char* kind = c.kind == DrawCommand::Kind::Sprite ? "S:"
                         : c.kind == DrawCommand::Kind::Text ? "T:"
                                                             : "F:";
      seen.push_back(kind + (c.object ? c.object->Name() : std::string("banner")));
    }
    return seen;
  }
  const DrawCommand* CommandFor(const std::string& name, DrawCommand::Kind kind) {
    for (const DrawCommand& c : Drawn().Commands()) {
      if (c.object && c.object->Name() == name && c.kind == kind) return &c;
    }
    return nullptr;
  }

  Engine engine{EngineSetup{}};
  DrawList list;
};

inline void ExpectColor(const Color& got, const Color& want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 1e-3) << what;
  EXPECT_NEAR(got.g, want.g, 1e-3) << what;
  EXPECT_NEAR(got.b, want.b, 1e-3) << what;
  EXPECT_NEAR(got.a, want.a, 1e-3) << what;
}

}  // namespace eng::test
