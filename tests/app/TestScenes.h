#pragma once
// Small scenes for driving the program and its scripts: a menu with a button whose effect
// shows after a timed wait, labels fed from the store, the clock and the application state,
// a text input, hidden and repeated objects, and a second scene to go to.
#include <fmt/format.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Time.h"
#include "engine/services/Config.h"
#include "engine/services/PrefStore.h"
#include "engine/services/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextInput.h"

namespace qm::test {

// On click: waits `_delay` seconds of game time, then shows `_text` on the target label.
class DelayedLabel : public eng::Behaviour {
 public:
  DelayedLabel() { Handle("OnClick", &DelayedLabel::Clicked); }
  eng::CompRef<eng::Label> _label;
  std::string _text = "Done";
  double _delay = 0.5;

  eng::Task Clicked() {
    co_await eng::Wait(_delay);
    _label->SetText(_text);
  }
};

// Counts the press and click notifications it receives on its own label.
class InputCounter : public eng::Behaviour {
 public:
  InputCounter() {
    Handle("OnPress", &InputCounter::Pressed);
    Handle("OnClick", &InputCounter::Clicked);
  }
  int _presses = 0, _clicks = 0;

  void Pressed() { Show(++_presses, _clicks); }
  void Clicked() { Show(_presses, ++_clicks); }

 private:
  void Show(int presses, int clicks) {
    Object()->GetComponent<eng::Label>()->SetText(
        fmt::format("pressed {}, clicked {}", presses, clicks));
  }
};

// Shows the stored "Greeting" as the scene wakes.
class GreetingFromStore : public eng::Behaviour {
 public:
  void Awake() override {
    Object()->GetComponent<eng::Label>()->SetText(eng::Prefs::GetString("Greeting"));
  }
};

// Counts back-key presses; a press must go down and up within one frame.
class BackKeyListener : public eng::Behaviour {
 public:
  int _presses = 0;
  void Update() override {
    if (eng::Input::GetKeyDown(eng::Key::Back) && eng::Input::GetKeyUp(eng::Key::Back) &&
        !eng::Input::GetKey(eng::Key::Back)) {
      Object()->GetComponent<eng::Label>()->SetText(fmt::format("back {}", ++_presses));
    }
  }
};

// Counts the arrow keys, each pressed and released within one frame.
class ArrowKeyListener : public eng::Behaviour {
 public:
  int _left = 0, _right = 0;
  void Update() override {
    _left += eng::Input::GetKeyDown(eng::Key::Left) && eng::Input::GetKeyUp(eng::Key::Left);
    _right += eng::Input::GetKeyDown(eng::Key::Right) && eng::Input::GetKeyUp(eng::Key::Right);
    Object()->GetComponent<eng::Label>()->SetText(fmt::format("left {} right {}", _left, _right));
  }
};

// Shows, each frame, what the running application is told about itself and the time.
class AppStateLabel : public eng::Behaviour {
 public:
  void Update() override {
    Object()->GetComponent<eng::Label>()->SetText(fmt::format(
        "{}|{}|{}|{}|{}|{}", eng::Application::Platform(), eng::Application::Version(),
        eng::Application::Identifier(), eng::Application::SystemLanguage(),
        eng::Engine::Current().GetConfig().Get("web.post_url"), eng::Clock::Now().ToIso()));
  }
};

// Shows the frame count and the unscaled and scaled time so far.
class TimeLabel : public eng::Behaviour {
 public:
  void Update() override {
    Object()->GetComponent<eng::Label>()->SetText(
        fmt::format("{} {:.3f} {:.3f}", eng::Time::FrameCount(), eng::Time::UnscaledTime(),
                    eng::Time::GameTime()));
  }
};

// On click: sets the time scale.
class TimeScaleButton : public eng::Behaviour {
 public:
  TimeScaleButton() { Handle("OnClick", &TimeScaleButton::Clicked); }
  float _scale = 0;
  void Clicked() { eng::Time::SetTimeScale(_scale); }
};

// On click: loads a scene.
class SceneButton : public eng::Behaviour {
 public:
  SceneButton() { Handle("OnClick", &SceneButton::Clicked); }
  std::string _scene;
  void Clicked() { eng::Scenes::Load(_scene); }
};

// On click: quits the application.
class QuitButton : public eng::Behaviour {
 public:
  QuitButton() { Handle("OnClick", &QuitButton::Clicked); }
  void Clicked() { eng::Application::Quit(); }
};

// Asks for a target frame rate as the scene wakes.
class FrameRateRequest : public eng::Behaviour {
 public:
  int _fps = 30;
  void Awake() override { eng::Application::SetTargetFrameRate(_fps); }
};

// Quits after a number of frames (a run without a script ends this way).
class QuitAfterFrames : public eng::Behaviour {
 public:
  int _frames = 10;
  void Update() override {
    if (--_frames == 0) eng::Application::Quit();
  }
};

inline eng::Label* AddLabel(eng::SceneTree& tree, const char* name, const char* text,
                            eng::SceneObject* parent = nullptr) {
  return tree.Create(name, parent)->AddComponent<eng::Label>(text);
}

inline eng::SceneObject* AddButton(eng::SceneTree& tree, const char* name) {
  eng::SceneObject* obj = tree.Create(name);
  obj->AddComponent<eng::Button>();
  return obj;
}

inline void BuildMenu(eng::SceneTree& tree) {
  eng::Label* status = AddLabel(tree, "Label_Status", "Ready");
  AddButton(tree, "Bn_Go")->AddComponent<DelayedLabel>()->_label = status;

  eng::SceneObject* counter = AddButton(tree, "Bn_Counter");
  counter->AddComponent<eng::Label>("");
  counter->AddComponent<InputCounter>();
  eng::SceneObject* off = AddButton(tree, "Bn_Off");
  off->GetComponent<eng::Button>()->_isEnabled = false;
  off->AddComponent<eng::Label>("");
  off->AddComponent<InputCounter>();

  AddLabel(tree, "Label_Greeting", "")->Object()->AddComponent<GreetingFromStore>();
  AddLabel(tree, "Label_Key", "")->Object()->AddComponent<BackKeyListener>();
  AddLabel(tree, "Label_Arrows", "")->Object()->AddComponent<ArrowKeyListener>();
  AddLabel(tree, "Label_App", "")->Object()->AddComponent<AppStateLabel>();
  AddLabel(tree, "Label_Time", "")->Object()->AddComponent<TimeLabel>();
  AddLabel(tree, "Label_Lines", "[ff0000]one\ntwo");
  tree.Create("Input_Name")->AddComponent<eng::TextInput>();

  eng::SceneObject* hidden = tree.Create("Panel_Hidden");
  AddLabel(tree, "Label_Inside", "inside", hidden);
  tree.Create("Item", hidden);
  hidden->SetActive(false);
  tree.Create("Item");
  tree.Create("Box")->SetLocalPosition({100, -50, 0});
  tree.Create("Far")->SetLocalPosition({1500, 0, 0});

  AddButton(tree, "Bn_Pause")->AddComponent<TimeScaleButton>();
  AddButton(tree, "Bn_Second")->AddComponent<SceneButton>()->_scene = "Second";
  AddButton(tree, "Bn_Quit")->AddComponent<QuitButton>();
}

inline void BuildSecond(eng::SceneTree& tree) {
  AddLabel(tree, "Label_Title", "Second");
}

// A scene that asks for 30 frames a second.
inline void BuildSlow(eng::SceneTree& tree) {
  tree.Create("Settings")->AddComponent<FrameRateRequest>();
  AddLabel(tree, "Label_Time", "")->Object()->AddComponent<TimeLabel>();
}

// A scene that quits by itself after ten frames.
inline void BuildSelfQuitting(eng::SceneTree& tree) {
  tree.Create("Quitter")->AddComponent<QuitAfterFrames>();
}

inline void RegisterTestScenes(eng::SceneManager& scenes) {
  scenes.Register("Menu", BuildMenu);
  scenes.Register("Second", BuildSecond);
  scenes.Register("Slow", BuildSlow);
  scenes.Register("SelfQuitting", BuildSelfQuitting);
}

}  // namespace qm::test
