// Buttons: input delivered as named messages, wired actions, disabled buttons, copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"

namespace eng {
namespace {

// Answers the messages a button sends and receives, writing down each one.
class Listener : public Behaviour {
 public:
  explicit Listener(std::vector<std::string>* log) : _log(log) {
    // Messages are matched by these strings, not by the method names, and a handler may take an
    // argument, as Buy does.
    Handle("OnClick", &Listener::OnClick);
    Handle("OnPress", &Listener::OnPress);
    Handle("Buy", &Listener::Buy);
    Handle("Close", &Listener::Close);
  }
  // Borrowed from the fixture, not owned. A copied listener keeps writing to the same log, which
  // the copy tests depend on.
  std::vector<std::string>* _log;

 private:
  // Every entry starts with the object's name at the moment of the call, so the log shows which
  // object answered and not just which message came.
  void OnClick() { _log->push_back(Object()->Name() + ".OnClick"); }
  void OnPress() { _log->push_back(Object()->Name() + ".OnPress"); }
  void Buy(int n) { _log->push_back(Object()->Name() + ".Buy " + std::to_string(n)); }
  void Close() { _log->push_back(Object()->Name() + ".Close"); }
};

// A behaviour whose methods buttons are bound to directly.
class Tally : public Behaviour {
 public:
  int _count = 0;
  std::string _last;
  void Add() { ++_count; }
  void AddN(int n) { _count += n; }
  void Name(const std::string& name) { _last = name; }
  // Returns to its caller at the wait; the count goes up only once 0.5 s of engine time has
  // passed.
  Task AddLater() {
    co_await Wait(0.5);
    ++_count;
  }
};

// Puts one listener on the shop, the target of the wired actions, and one on the button's own
// object, so a single log shows both routes an input can take.
class Buttons : public ::testing::Test {
 protected:
  // Declared before engine so that it is destroyed after it, since the listeners hold a pointer to
  // it.
  std::vector<std::string> log;
  Engine engine{EngineSetup{}};
  SceneTree& tree = engine.Tree();
  SceneObject* shop = tree.Create("Shop");
  SceneObject* bn = tree.Create("Bn_Buy");
  Button* button = nullptr;

  void SetUp() override {
    Log::SetCapture(true);
    shop->AddComponent<Listener>(&log);
    button = bn->AddComponent<Button>();
    // The listener comes after the Button on this object, and the expected logs likewise have the
    // wired action ahead of the listener's own line.
    bn->AddComponent<Listener>(&log);
    button->OnPress(shop, "Close").OnClick(shop, "Buy", 3);
  }
  void TearDown() override { Log::SetCapture(false); }
};

TEST_F(Buttons, InputReachesEveryBehaviourOnTheObjectAndRunsTheActions) {
  EXPECT_TRUE(Button::DeliverPress(bn));
  EXPECT_TRUE(button->IsPressed());
  EXPECT_TRUE(Button::DeliverClick(bn));
  // The click also ends the press that DeliverPress began.
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(log, (std::vector<std::string>{"Shop.Close", "Bn_Buy.OnPress", "Shop.Buy 3",
                                           "Bn_Buy.OnClick"}));
}

TEST_F(Buttons, ANonInteractiveButtonRefusesInput) {
  const struct {
    const char* how;
    void (*switchOff)(Button*);
  } ways[] = {
      {"flag", [](Button* b) { b->_isEnabled = false; }},
      {"behaviour", [](Button* b) { b->SetEnabled(false); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    way.switchOff(button);
    EXPECT_FALSE(Button::DeliverPress(bn));
    EXPECT_FALSE(Button::DeliverClick(bn));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(log.empty());
    // Both switches are restored whichever was used, so each round tests one of them alone.
    button->_isEnabled = true;
    button->SetEnabled(true);
  }
  EXPECT_TRUE(Button::DeliverClick(bn));
  // One line from the wired Buy and one from the object's own OnClick handler.
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(Buttons, ClickRunsTheActionsDirectly) {
  // Click runs only the wired actions and sends no message to the object, so there is no
  // "Bn_Buy.OnClick" line.
  button->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"Shop.Buy 3"}));
}

TEST_F(Buttons, AGoneTargetIsLoggedAndTheOtherActionsStillRun) {
  SceneObject* popup = tree.Create("Popup");
  popup->AddComponent<Listener>(&log);
  // Drops the Buy action wired in SetUp, leaving just the two added next.
  button->_onClick.clear();
  button->OnClick(popup, "Close").OnClick(shop, "Close");
  tree.Destroy(popup);
  // Lets the destruction finish, so the button is left holding an action whose target no longer
  // exists.
  engine.Frame(0.02);
  button->Click();
  EXPECT_TRUE(Log::Contains("target is gone"));
  EXPECT_EQ(log, (std::vector<std::string>{"Shop.Close"}));
}

TEST_F(Buttons, ACopiedButtonTargetsTheCopyOfItsTemplatesChild) {
  SceneObject* entry = tree.Create("Entry");
  SceneObject* icon = entry->CreateChild("Icon");
  icon->AddComponent<Listener>(&log);
  entry->AddComponent<Button>()->OnClick(icon, "Close");
  SceneObject* copy = tree.Instantiate(*entry, nullptr);
  // Renamed after copying because both icons would otherwise log as "Icon" and the test could not
  // tell them apart.
  copy->SetName("EntryCopy");
  copy->FindChild("Icon")->SetName("IconCopy");
  Button::DeliverClick(copy);
  EXPECT_EQ(log, (std::vector<std::string>{"IconCopy.Close"}));
}

TEST_F(Buttons, AnObjectWithoutAButtonStillHearsTheClick) {
  SceneObject* plain = tree.Create("Plain");
  EXPECT_FALSE(Button::DeliverClick(plain));  // nobody answers: logged, false
  plain->AddComponent<Listener>(&log);
  EXPECT_TRUE(Button::DeliverClick(plain));
  EXPECT_EQ(log, (std::vector<std::string>{"Plain.OnClick"}));
}

TEST_F(Buttons, ABoundMethodRunsOnItsBehaviourAndFollowsCopies) {
  SceneObject* entry = tree.Create("Entry");
  auto* tally = entry->CreateChild("Icon")->AddComponent<Tally>();
  entry->AddComponent<Button>()
      ->OnClick(tally, &Tally::Add)
      .OnClick(tally, &Tally::AddN, 10)
      .OnClick(tally, &Tally::Name, "bound")
      .OnClick(tally, &Tally::AddLater);
  Button::DeliverClick(entry);
  // Add gives 1 and AddN gives 10. AddLater has started but is still waiting, so it adds nothing
  // yet.
  EXPECT_EQ(tally->_count, 11);
  EXPECT_EQ(tally->_last, "bound");
  // 30 frames of 0.02 s make 0.6 s, enough to pass the 0.5 s wait.
  for (int i = 0; i < 30; ++i) engine.Frame(0.02);
  EXPECT_EQ(tally->_count, 12) << "a method returning a task runs as a timed sequence";

  SceneObject* copy = tree.Instantiate(*entry, nullptr);
  Button::DeliverClick(copy);
  // The copy starts from the original's 12 and gains 1 + 10. Its own AddLater is still waiting, as
  // no frame has run since the click.
  EXPECT_EQ(copy->FindChild("Icon")->GetComponent<Tally>()->_count, 23);
  EXPECT_EQ(tally->_count, 12) << "the copy's action reaches the copy's behaviour";

  // Only the target is switched off. The button itself still takes the click, but its bound
  // actions are refused and logged.
  tally->Object()->SetActive(false);
  Button::DeliverClick(entry);
  EXPECT_EQ(tally->_count, 12);
  EXPECT_TRUE(Log::Contains("not run: it is inactive"));
}

}  // namespace
}  // namespace eng
