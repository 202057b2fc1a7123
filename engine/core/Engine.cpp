/*
 * Owns the engine's services, advances them one frame at a time and backs the static Time and
 * Application calls. Frame sets the clocks, handles input and polls services, runs fixed steps,
 * updates and timed sequences, then removes destroyed objects, applies scene changes and presents.
 * The static calls work on the state of the current engine and abort when there is none.
 */
#include "engine/core/Engine.h"

#include <cstdlib>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/services/LocalGameService.h"
#include "engine/services/PrefStore.h"

namespace eng {
namespace {
// Engines nest: each remembers the one before it and restores it on destruction, so they must be
// destroyed in reverse order of creation.
Engine* g_current = nullptr;
}

Engine::Engine(EngineSetup setup)
    : _app(std::move(setup.app)),
      _random(setup.seed),
      _clock(setup.clockMode, setup.clockStart),
      _config(std::move(setup.config)),
      _resources(std::move(setup.resources)),
      _store(setup.store ? std::move(setup.store) : PrefStore::InMemory()),
      _audio(setup.audio ? std::move(setup.audio) : MakeNullAudio()),
      _renderer(setup.renderer ? std::move(setup.renderer) : std::make_unique<NullRenderer>()),
      _notifications(setup.notifications ? std::move(setup.notifications)
                                         : std::make_unique<RecordedNotifications>(
                                               std::filesystem::path(), _clock.NowEpoch())),
      _urls(std::move(setup.urls)),
      _gameService(setup.gameService ? std::move(setup.gameService)
                                     : std::make_unique<LocalGameService>()),
      _previous(g_current) {
  // Set in the body, so while the members are being built Current() still gives the previous
  // engine.
  g_current = this;
  _ads.Configure(_config);
}

Engine::~Engine() {
  // Cleared while this engine is still current and its members exist, so teardown code can use the
  // static calls.
  _tree.ClearAll();
  g_current = _previous;
}

Engine& Engine::Current() {
  if (!g_current) {
    Log::Error("No engine is running: create an eng::Engine before using the game's services");
    std::abort();
  }
  return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

double Engine::DefaultFrameLength() const {
  // A target of 0 or less counts as 60.
  return 1.0 / (_app.targetFrameRate > 0 ? _app.targetFrameRate : 60);
}

void Engine::Frame(double unscaledDt) {
  // Read once per frame: a scale or hold set during the frame changes deltaTime from the next one.
  // Holding leaves timeScale as it was.
  _time.frameScale = _time.held ? 0 : _time.timeScale;
  _time.unscaledDeltaTime = unscaledDt;
  _time.deltaTime = unscaledDt * _time.frameScale;
  _time.gameTime += _time.deltaTime;
  _time.unscaledTime += unscaledDt;
  ++_time.frameCount;
  if (_clock.GetMode() == WallClock::Mode::Simulated) _clock.Advance(unscaledDt);
  // Must come before any code that may start a sequence: a wait stamped with the old frame number
  // could resume in this same frame.
  _tree.Scheduler().SetNow(_time.gameTime, _time.unscaledTime, _time.frameCount);

  _input.BeginFrame();
  _focus.Handle(_tree, _input, &_ads);  // first: it sees the input being edited as it was
  _pointer.Dispatch(_tree, _input, &_ads);
  _http.Poll();
  _notifications->Poll(_clock.NowEpoch());
  _gameService->Poll();
  _tree.RunStarts();

  _fixedAccumulator += _time.deltaTime;
  // At 60 frames a second and normal scale, the first frame adds 0.0167 and runs no step; the
  // second reaches 0.0333, runs one and carries 0.0133 over. The 1e-9 lets a sum rounded just
  // below 0.02 count as a full step.
  while (_fixedAccumulator + 1e-9 >= TimeState::kFixedStep) {
    _fixedAccumulator -= TimeState::kFixedStep;
    _time.inFixedStep = true;
    // An earlier step may have activated behaviours that need Start before their FixedUpdate.
    _tree.RunStarts();
    _tree.RunFixedUpdate();
    _triggers.Step();
    _time.inFixedStep = false;
  }

  _tree.RunStarts();
  _tree.RunUpdate();
  _tree.Scheduler().RunDue(_time.gameTime, _time.unscaledTime, _time.frameCount);
  _tree.FlushDestroyed();
  _scenes.ApplyPending(_tree);
  _audio->Tick(unscaledDt);
  _renderer->Present(_tree);
  _input.EndFrame();
}

void Engine::SetFocus(bool focused) {
  if (_app.focused == focused) return;
  // Set before the broadcast, so a hook asking IsFocused() gets the new value.
  _app.focused = focused;
  _tree.BroadcastFocus(focused);
}

// --- facades ---

float Time::DeltaTime() {
  const auto& t = Engine::Current().GetTime();
  // Inside a fixed step this is the step's length, not the frame's, so the same movement code
  // suits FixedUpdate and Update.
  return static_cast<float>(t.inFixedStep ? TimeState::kFixedStep : t.deltaTime);
}
float Time::UnscaledDeltaTime() {
  return static_cast<float>(Engine::Current().GetTime().unscaledDeltaTime);
}
float Time::TimeScale() { return static_cast<float>(Engine::Current().GetTime().timeScale); }
void Time::SetTimeScale(float scale) { Engine::Current().GetTime().timeScale = scale < 0 ? 0 : scale; }
void Time::SetHeld(bool held) { Engine::Current().GetTime().held = held; }
bool Time::Held() { return Engine::Current().GetTime().held; }
double Time::GameTime() { return Engine::Current().GetTime().gameTime; }
double Time::UnscaledTime() { return Engine::Current().GetTime().unscaledTime; }
long long Time::FrameCount() { return Engine::Current().GetTime().frameCount; }

const std::string& Application::Platform() { return Engine::Current().GetApp().platform; }
const std::string& Application::Version() { return Engine::Current().GetApp().version; }
const std::string& Application::Identifier() { return Engine::Current().GetApp().identifier; }
const std::string& Application::SystemLanguage() {
  return Engine::Current().GetApp().systemLanguage;
}
int Application::TargetFrameRate() { return Engine::Current().GetApp().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Engine::Current().GetApp().targetFrameRate = fps; }
int Application::VSyncCount() { return Engine::Current().GetApp().vSyncCount; }
void Application::SetVSyncCount(int count) { Engine::Current().GetApp().vSyncCount = count; }
bool Application::IsFocused() { return Engine::Current().GetApp().focused; }
bool Application::CanQuit() { return Engine::Current().GetApp().canQuit; }
void Application::Quit() {
  AppState& app = Engine::Current().GetApp();
  if (!app.canQuit) {
    Log::Info("Application quit requested: this platform cannot close the game; ignored");
    return;
  }
  Log::Info("Application quit requested");
  app.quitRequested = true;
}
bool Application::IsQuitRequested() { return Engine::Current().GetApp().quitRequested; }
void Application::OpenURL(const std::string& url) {
  Engine& engine = Engine::Current();
  // Recorded first, so the list also holds addresses that fail to open.
  engine.GetApp().openedUrls.push_back(url);
  UrlOpener* opener = engine.GetUrlOpener();
  if (!opener) {
    Log::Info("Open URL: {}", url);
    return;
  }
  std::string error;
  if (opener->Open(url, &error)) {
    Log::Info("Open URL: {} (handed to the desktop)", url);
  } else {
    Log::Warn("Open URL: {} could not be opened: {}", url, error);
  }
}

}  // namespace eng
