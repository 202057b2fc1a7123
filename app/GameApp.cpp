#include "app/GameApp.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <thread>

#include "app/AppConfig.h"
#include "app/CommandLine.h"
#include "app/ScriptRunner.h"
#include "engine/backend/Backends.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/LocalGameService.h"
#include "engine/services/ServerGameService.h"
#include "game/scenes/GameScenes.h"

namespace qm {
namespace {

std::uint64_t FreshSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

GameApp::GameApp(SceneRegistrar registrar, HostEnvironment host)
    : _registrar(registrar ? std::move(registrar) : SceneRegistrar(RegisterGameScenes)),
      _host(std::move(host)),
      _out(&std::cout),
      _err(&std::cerr) {}

GameApp::~GameApp() = default;

void GameApp::SetStreams(std::ostream& out, std::ostream& err) {
  _out = &out;
  _err = &err;
}

int GameApp::Run(const std::vector<std::string>& args) {
  if (auto status = Prepare(args)) return ToInt(*status);
  auto store = OpenStore();
  if (!store) return ToInt(ExitStatus::StoreUnavailable);

  eng::EngineSetup setup = MakeSetup(std::move(store));
  AttachBackends(setup);
  _engine = std::make_unique<eng::Engine>(std::move(setup));
  eng::Engine& engine = *_engine;
  _registrar(engine.GetScenes());
  ExitStatus status = ExitStatus::Ok;
  if (_script) {
    status = RunScripted(engine);
  } else {
    LoadStartScene(engine);
    RunUntilQuit(engine);
  }
  const ExitStatus result = WithSaveFailures(engine.GetStore(), status);
  _engine.reset();
  return ToInt(result);
}

// A run in which a write to the store failed ends with status 3, whatever else it did: the
// progress it made may not be on disk.
ExitStatus GameApp::WithSaveFailures(const eng::PrefStore& store, ExitStatus status) const {
  if (!store.AnyWriteFailed()) return status;
  if (store.WaitingCount() > 0) {
    *_err << "quillmoor: " << store.WaitingCount() << " value(s) could not be saved ("
          << eng::PrefStore::FailureText(store.CurrentFailure()) << ")\n";
  } else {
    *_err << "quillmoor: writing the saved data failed during the run (saved later)\n";
  }
  return ExitStatus::StoreUnavailable;
}

// --- before the engine exists ---

std::optional<ExitStatus> GameApp::Prepare(const std::vector<std::string>& args) {
  const CommandLine::Result parsed = CommandLine::Parse(args);
  if (!parsed.ok) {
    *_err << "quillmoor: " << parsed.error << "\n" << CommandLine::Usage();
    return ExitStatus::Malformed;
  }
  _options = parsed.options;
  _script.reset();
  if (_options.help) {
    *_out << CommandLine::Usage();
    return ExitStatus::Ok;
  }
  _pacedToRealClock = !_options.headless;
  eng::Log::SetDebugLines(eng::ThisDevice().debugLines);
  // Only scripts read the captured log; a long interactive run keeps none.
  if (_options.scriptFile) eng::Log::SetCapture(true);
  if (auto status = LoadConfig()) return status;
  if (auto status = LoadScript()) return status;
  return CheckStartScene();
}

std::optional<ExitStatus> GameApp::LoadConfig() {
  _config = AppConfig::Defaults();
  if (!_options.configFile) return std::nullopt;
  std::string error;
  if (AppConfig::LoadFile(*_options.configFile, _config, &error)) return std::nullopt;
  return Malformed("the configuration does not parse: " + error);
}

std::optional<ExitStatus> GameApp::LoadScript() {
  if (!_options.scriptFile) return std::nullopt;
  _scriptName = _options.scriptFile->string();
  auto text = ReadFile(*_options.scriptFile);
  if (!text) return Malformed("cannot read the script " + _scriptName);
  Script script;
  const Script::ParseResult parsed = Script::Parse(*text, script);
  if (!parsed.ok) {
    *_err << _scriptName << ":" << parsed.line << ": " << parsed.error << "\n";
    return ExitStatus::Malformed;
  }
  _script = std::move(script);
  return std::nullopt;
}

std::optional<ExitStatus> GameApp::CheckStartScene() const {
  eng::SceneManager scenes;
  _registrar(scenes);
  if (scenes.IsRegistered(StartScene())) return std::nullopt;
  return Malformed("there is no scene named '" + StartScene() + "'");
}

std::unique_ptr<eng::PrefStore> GameApp::OpenStore() {
  auto folder = _host.DataFolder(_options.dataDir);
  if (!folder) {
    *_err << "No data folder: set HOME or XDG_DATA_HOME, or give --data-dir\n";
    return nullptr;
  }
  _dataFolder = *folder;
  eng::PrefStore::OpenResult result;
  auto store = eng::PrefStore::Open(*folder, &result, eng::ThisDevice().storeJournal);
  if (result.status == eng::PrefStore::OpenResult::Status::Failed) {
    *_err << result.message << "\n";
    return nullptr;
  }
  return store;
}

eng::EngineSetup GameApp::MakeSetup(std::unique_ptr<eng::PrefStore> store) const {
  eng::EngineSetup setup;
  const eng::DeviceTraits device = eng::ThisDevice();
  setup.app.platform = _options.platform.value_or(device.platform);
  setup.app.canQuit = device.canQuit;
  setup.app.version = _config.Get("app.version");
  setup.app.identifier = _config.Get("app.id");
  setup.app.systemLanguage = _host.SystemLanguage(_options.locale);
  setup.seed = _options.seed.value_or(FreshSeed());
  const bool simulated = _options.headless || _script.has_value();
  setup.clockMode = simulated ? eng::WallClock::Mode::Simulated : eng::WallClock::Mode::Real;
  setup.clockStart = _options.nowEpoch;
  setup.config = _config;
  setup.resources = _host.AssetFolders();
  setup.store = std::move(store);
  const std::string& serviceUrl = _config.Get("game_service.base_url");
  if (!serviceUrl.empty()) {
    setup.gameService = std::make_unique<eng::ServerGameService>(serviceUrl);
  } else {
    setup.gameService = std::make_unique<eng::LocalGameService>(_host.DataFolder(_options.dataDir));
  }
  eng::Log::Info("Game service: {}", setup.gameService->Describe());
  eng::Log::Info("Quillmoor {} on {} ({}), random seed {}", setup.app.version, setup.app.platform,
                 setup.app.systemLanguage, setup.seed);
  return setup;
}

void GameApp::AttachBackends(eng::EngineSetup& setup) {
  // Headless: drawn offscreen only when a screenshot asks for it, no sound device, links and
  // due reminders only logged.
  setup.renderer = eng::MakeOffscreenRenderer(false);
  std::unique_ptr<eng::NotificationPresenter> reminders;
  if (!_options.headless) {
    if (auto window = eng::MakeWindow("Quillmoor")) {
      setup.renderer = std::move(window->renderer);
      _pump = std::move(window->pump);
      setup.audio = eng::MakeSdlAudio();
      // With a desktop in front of the player, links open in its mail client or browser and
      // due reminders show through its notification daemon.
      setup.urls = eng::MakeDesktopUrlOpener();
      reminders = eng::MakeDesktopNotifier("Quillmoor");
    } else {
      eng::Log::Info(
          "No window back end could start: running without a window, with frames paced to the "
          "real clock");
    }
  }
  // What is scheduled is recorded beside the store, so a later run still knows it.
  setup.notifications = std::make_unique<eng::RecordedNotifications>(
      _dataFolder / eng::RecordedNotifications::kRecordFile,
      eng::WallClock(setup.clockMode, setup.clockStart).NowEpoch(), std::move(reminders));
}

// --- the run ---

ExitStatus GameApp::RunScripted(eng::Engine& engine) {
  ScriptRunner runner(
      *_script, _scriptName, engine, [&] { return RunFrame(engine); }, *_out, *_err);
  ScriptRunner::Outcome outcome = runner.RunLeading();
  if (outcome.status == ExitStatus::Ok) {
    LoadStartScene(engine);
    outcome = runner.RunRest();
  }
  eng::Log::Info("Script {} ended with status {}", _scriptName, ToInt(outcome.status));
  return outcome.status;
}

void GameApp::RunUntilQuit(eng::Engine& engine) {
  eng::RunFrames([&] {
    RunFrame(engine);
    return !engine.GetApp().quitRequested;
  });
}

void GameApp::LoadStartScene(eng::Engine& engine) const {
  // Built at once, so the first frame already runs in it.
  engine.GetScenes().Load(StartScene());
  engine.GetScenes().ApplyPending(engine.Tree());
}

double GameApp::RunFrame(eng::Engine& engine) {
  if (_pump) _pump->Pump(engine);
  // A host that paces the frames (a web page) has waited for this one already: it lasts as
  // long as the host took.
  const std::optional<double> paced = _pump ? _pump->PacedFrameLength() : std::nullopt;
  if (paced) {
    engine.Frame(*paced);
    return *paced;
  }
  const double dt = _options.frameDt.value_or(engine.DefaultFrameLength());
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(dt);
  engine.Frame(dt);
  // A window with vertical sync on has waited for the display while presenting.
  const bool syncedToDisplay = _pump && engine.GetApp().vSyncCount > 0;
  // A headless frame ends at once, except while a web request is pending: then it lasts its
  // real length, so a time-out counted in frames gives the server that much real time.
  if ((_pacedToRealClock && !syncedToDisplay) || NetworkRequestPending(engine)) {
    std::this_thread::sleep_until(end);
  }
  return dt;
}

bool GameApp::NetworkRequestPending(eng::Engine& engine) {
  return engine.GetHttp().PendingCount() > 0;
}

std::string GameApp::StartScene() const {
  return _options.scene.value_or(kBootSceneName);
}

ExitStatus GameApp::Malformed(const std::string& message) const {
  *_err << "quillmoor: " << message << "\n";
  return ExitStatus::Malformed;
}

}  // namespace qm
