#pragma once
// The quillmoor program: reads the command line and the configuration, opens the
// preference store, sets up the engine and runs frames, headless or paced to the real
// clock, driven by a script or until the game quits.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ExitStatus.h"
#include "app/HostEnvironment.h"
#include "app/LaunchOptions.h"
#include "app/Script.h"
#include "engine/backend/Backends.h"
#include "engine/services/Config.h"

namespace eng {
class Engine;
class PrefStore;
class SceneManager;
struct EngineSetup;
}  // namespace eng

namespace qm {

class GameApp {
 public:
  // Registers the scenes a run can load.
  using SceneRegistrar = std::function<void(eng::SceneManager&)>;

  // The game's own scenes and the process environment by default; tests give their own.
  explicit GameApp(SceneRegistrar registrar = {}, HostEnvironment host = HostEnvironment());
  ~GameApp();

  // Where `print` output and the program's own messages go (stdout and stderr by default).
  // The debug log always goes to standard error.
  void SetStreams(std::ostream& out, std::ostream& err);

  // Runs the program with the arguments that follow its name; returns the exit status (in a
  // web page it never returns: the game runs on the page's frames, and the GameApp must live
  // as long as the page):
  // 0 done, 1 a script expectation failed, 2 malformed command line, configuration or
  // script (or a missing scene or object), 3 the preference store cannot be used or a write
  // to it failed during the run.
  int Run(const std::vector<std::string>& args);

 private:
  std::optional<ExitStatus> Prepare(const std::vector<std::string>& args);
  std::optional<ExitStatus> LoadConfig();
  std::optional<ExitStatus> LoadScript();
  std::optional<ExitStatus> CheckStartScene() const;
  std::unique_ptr<eng::PrefStore> OpenStore();
  eng::EngineSetup MakeSetup(std::unique_ptr<eng::PrefStore> store) const;
  // The drawing and sound back ends: a window and the sound card, or offscreen drawing only.
  void AttachBackends(eng::EngineSetup& setup);

  ExitStatus RunScripted(eng::Engine& engine);
  void RunUntilQuit(eng::Engine& engine);
  void LoadStartScene(eng::Engine& engine) const;
  // status, or 3 (with a line on the error stream) when a write to the store failed.
  ExitStatus WithSaveFailures(const eng::PrefStore& store, ExitStatus status) const;
  // Runs one frame; returns its unscaled length.
  double RunFrame(eng::Engine& engine);
  // Whether a web request of the game is waiting for its answer.
  static bool NetworkRequestPending(eng::Engine& engine);

  std::string StartScene() const;
  ExitStatus Malformed(const std::string& message) const;

  SceneRegistrar _registrar;
  HostEnvironment _host;
  std::ostream* _out;
  std::ostream* _err;
  LaunchOptions _options;
  std::filesystem::path _dataFolder;  // where the store and the notification record live
  eng::ConfigValues _config;
  std::optional<Script> _script;
  std::string _scriptName;
  bool _pacedToRealClock = false;
  std::unique_ptr<eng::WindowPump> _pump;  // the window's events; null without a window
  // The running engine, from the store's opening to the end of Run. Not on the stack: in a
  // web page the frame loop goes on after Run has handed it to the page.
  std::unique_ptr<eng::Engine> _engine;
};

}  // namespace qm
