#pragma once
// The engine: owns the scene tree, the scenes, time, input and the services, and runs
// frames. One engine is current at a time; the static facades (Time, Input, Prefs, Scenes,
// Application, Random, Clock, Resources, Config, Http) speak to it.
//
// Order within a frame: input (the keyboard focus's keys, then presses and clicks delivered
// to what is drawn under the pointer and typing to the selected input); one step of every running web request; the local
// notifications that fell due; Start of
// newly enabled behaviours; the fixed steps that the accumulated scaled time allows (each
// followed by the trigger check); Update; the timed sequences that are due; deferred
// destruction; the scene change, if one was asked for; drawing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/KeyboardFocus.h"
#include "engine/render/PointerDispatcher.h"
#include "engine/render/RenderBackend.h"
#include "engine/services/Config.h"
#include "engine/services/GameService.h"
#include "engine/services/HttpClient.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/LocalNotifications.h"
#include "engine/services/PrefStore.h"
#include "engine/services/Random.h"
#include "engine/services/Resources.h"
#include "engine/services/UrlOpener.h"
#include "engine/services/WallClock.h"

namespace eng {

struct EngineSetup {
  AppState app;
  std::uint64_t seed = 1;
  WallClock::Mode clockMode = WallClock::Mode::Simulated;
  std::optional<double> clockStart;  // epoch seconds; default the real time
  ConfigValues config;
  ResourceFolders resources;
  std::unique_ptr<PrefStore> store;         // default: an in-memory store
  std::unique_ptr<AudioBackend> audio;      // default: the null back end
  std::unique_ptr<RenderBackend> renderer;  // default: the null renderer
  // default: kept in memory, a notification that falls due is logged
  std::unique_ptr<NotificationService> notifications;
  std::unique_ptr<UrlOpener> urls;  // default: none, a URL is only logged
  std::unique_ptr<GameService> gameService; // default: the local stand-in, in memory
};

class Engine {
 public:
  explicit Engine(EngineSetup setup);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine; a clear abort when there is none.
  static Engine& Current();
  static Engine* CurrentOrNull();

  // Runs one frame of the given unscaled length.
  void Frame(double unscaledDt);
  // The frame length a headless run uses when none is given: 1 / the target frame rate.
  double DefaultFrameLength() const;

  SceneTree& Tree() { return _tree; }
  SceneManager& GetScenes() { return _scenes; }
  TimeState& GetTime() { return _time; }
  InputState& GetInput() { return _input; }
  AppState& GetApp() { return _app; }
  RandomStream& GetRandom() { return _random; }
  WallClock& GetClock() { return _clock; }
  const ConfigValues& GetConfig() const { return _config; }
  ConfigValues& GetConfig() { return _config; }  // tests set values of their own
  ResourceFolders& GetResources() { return _resources; }
  PrefStore& GetStore() { return *_store; }
  AudioBackend& GetAudio() { return *_audio; }
  RenderBackend& GetRenderer() { return *_renderer; }
  TriggerWorld& GetTriggers() { return _triggers; }
  LocalAdNetwork& GetAds() { return _ads; }
  PointerDispatcher& GetPointer() { return _pointer; }
  KeyboardFocus& GetFocus() { return _focus; }
  const KeyboardFocus& GetFocus() const { return _focus; }
  HttpClient& GetHttp() { return _http; }
  NotificationService& GetNotifications() { return *_notifications; }
  UrlOpener* GetUrlOpener() { return _urls.get(); }
  GameService& GetGameService() { return *_gameService; }

  // Focus changes reported by the back end; forwarded to every behaviour.
  void SetFocus(bool focused);

 private:
  AppState _app;
  TimeState _time;
  InputState _input;
  RandomStream _random;
  WallClock _clock;
  ConfigValues _config;
  ResourceFolders _resources;
  std::unique_ptr<PrefStore> _store;
  std::unique_ptr<AudioBackend> _audio;
  std::unique_ptr<RenderBackend> _renderer;
  TriggerWorld _triggers;
  LocalAdNetwork _ads;
  PointerDispatcher _pointer;  // pointer input and typing to the widgets, in the input phase
  KeyboardFocus _focus;        // the keyboard's focus, just before the pointer
  HttpClient _http;
  std::unique_ptr<NotificationService> _notifications;
  std::unique_ptr<UrlOpener> _urls;
  std::unique_ptr<GameService> _gameService;  // after the HTTP client it sends through
  SceneManager _scenes;
  double _fixedAccumulator = 0;
  Engine* _previous = nullptr;
  SceneTree _tree;  // last: destroyed first, while the services it calls still exist
};

}  // namespace eng
