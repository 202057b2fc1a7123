#pragma once
// Shared set-up of the scene utility tests: an engine with helpers to run time, and an
// inbox behaviour that records the named messages it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"

namespace qm::test {

// Records "Name" or "Name:arg" for each message, and whether the sender was already on its
// way out when the message arrived.
class Inbox : public eng::Behaviour {
 public:
  Inbox() {
    Handle("Ping", &Inbox::Ping);
    Handle("Number", &Inbox::Number);
    Handle("Text", &Inbox::Text);
    Handle("Thing", &Inbox::Thing);
  }
  std::vector<std::string> _got;
  eng::ObjRef _watched;  // an object whose destroy state is noted at each message
  std::vector<bool> _watchedDying;

  void Ping() { Add("Ping"); }
  void Number(int n) { Add("Number:" + std::to_string(n)); }
  void Text(const std::string& s) { Add("Text:" + s); }
  void Thing(eng::SceneObject* o) { Add("Thing:" + (o ? o->Name() : std::string("null"))); }

 private:
  void Add(std::string entry) {
    _got.push_back(std::move(entry));
    if (eng::SceneObject* w = _watched.Get()) _watchedDying.push_back(w->IsDestroyPending());
  }
};

class UtilTest : public ::testing::Test {
 protected:
  UtilTest() { eng::Log::SetCapture(true); }
  ~UtilTest() override { eng::Log::SetCapture(false); }

  eng::Engine engine{eng::EngineSetup{}};
  eng::SceneTree& tree = engine.Tree();

  void Frames(int n, double dt = 0.02) {
    for (int k = 0; k < n; ++k) engine.Frame(dt);
  }
  // Runs frames of dt until `seconds` of unscaled time have passed.
  void Run(double seconds, double dt = 0.02) { Frames(static_cast<int>(seconds / dt + 0.5), dt); }

  // Creates an object whose behaviours wake only after `wire` has set their fields, as a
  // scene builder would.
  template <class Wire>
  eng::SceneObject* Build(const std::string& name, Wire wire, eng::SceneObject* parent = nullptr) {
    tree.BeginBuild();
    eng::SceneObject* o = tree.Create(name, parent);
    wire(o);
    tree.EndBuild();
    return o;
  }

  Inbox* MakeInbox(const std::string& name = "Inbox") {
    return tree.Create(name)->AddComponent<Inbox>();
  }
};

}  // namespace qm::test
