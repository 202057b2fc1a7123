// The window's keys and visibility as the engine sees them: Escape is both the keyboard's key
// and the device back key, the phone's back key only the latter; a hidden or minimised window
// counts as one that lost focus. SDL's dummy video driver stands in for a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/backend/sdl/SdlEventPump.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/ScopedEnv.h"

namespace eng::test {
namespace {

class WindowEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    _videoDriver.emplace("SDL_VIDEODRIVER", "dummy");
    std::string error;
    _window = SdlWindow::Open("Quillmoor test", &error);
    ASSERT_TRUE(_window) << error;
    _pump = std::make_unique<SdlEventPump>(_window);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    _pump.reset();
    _window.reset();
    _videoDriver.reset();
    Log::SetQuiet(false);
  }

  void PushKey(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  void PushWindow(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    SDL_PushEvent(&e);
  }
  // The keys released by one press of code, as the next frame sees them.
  std::vector<Key> Released(SDL_Scancode code) {
    PushKey(code, true);
    PushKey(code, false);
    _pump->Pump(engine);
    InputState& input = engine.GetInput();
    input.BeginFrame();
    std::vector<Key> released;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
      if (input.KeyUp(static_cast<Key>(k))) released.push_back(static_cast<Key>(k));
    }
    input.EndFrame();
    return released;
  }

  std::optional<qm::test::ScopedEnv> _videoDriver;
  std::shared_ptr<SdlWindow> _window;
  std::unique_ptr<SdlEventPump> _pump;
  Engine engine{EngineSetup{}};
};

TEST_F(WindowEventsTest, EscapeIsTheKeyboardsKeyAndTheBackKeyAtOnce) {
  EXPECT_EQ(Released(SDL_SCANCODE_ESCAPE), (std::vector<Key>{Key::Back, Key::Escape}));
  EXPECT_EQ(Released(SDL_SCANCODE_AC_BACK), (std::vector<Key>{Key::Back}));
  EXPECT_EQ(Released(SDL_SCANCODE_P), (std::vector<Key>{Key::P}));
  EXPECT_EQ(Released(SDL_SCANCODE_KP_3), (std::vector<Key>{Key::Alpha3}));
  EXPECT_EQ(Released(SDL_SCANCODE_SPACE), (std::vector<Key>{Key::Space}));
  EXPECT_TRUE(Released(SDL_SCANCODE_Q).empty());
}

TEST_F(WindowEventsTest, AHiddenOrMinimisedWindowHasLostFocus) {
  for (SDL_WindowEventID away :
       {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST}) {
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    _pump->Pump(engine);
    ASSERT_TRUE(engine.GetApp().focused);
    PushWindow(away);
    _pump->Pump(engine);
    EXPECT_FALSE(engine.GetApp().focused) << away;
  }
}

}  // namespace
}  // namespace eng::test
