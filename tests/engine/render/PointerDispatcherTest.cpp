// Pointer input through the engine's frames: presses and clicks reach the button under the
// pointer, a release elsewhere clicks nothing, and text inputs are selected and typed into.
#include <gtest/gtest.h>

#include "RenderFixture.h"

namespace eng::test {
namespace {

// Tests queue pointer events, text and keys on the engine's input and then run a frame, which
// delivers them; nothing is checked before that frame. Touches sits on a button and records the
// messages it gets, while text inputs are judged by their value and selection. Events queued
// together are handled within one frame, and separate frames are used where a state has to last
// between them.
constexpr double kFrame = 1.0 / 60;
using Kind = PointerEvent::Kind;

// Writes what its button receives, in order.
class Touches : public Behaviour {
 public:
  Touches() {
    // Messages are bound by name, so these strings must match the ones the button sends.
    Handle("OnPress", &Touches::Pressed);
    Handle("OnClick", &Touches::Clicked);
  }
  // Each message adds a word and a space, so a full tap reads "press click " with the space at the
  // end.
  std::string _seen;
  // When set, the object goes inactive in the middle of its own press, before the release is
  // handled.
  bool _hideOnPress = false;
  void Pressed() {
    _seen += "press ";
    if (_hideOnPress) Object()->SetActive(false);
  }
  void Clicked() { _seen += "click "; }
};

class PointerDispatcherTest : public RenderFixture {
 protected:
  // All events of one call share a frame; call it again to let a frame pass between them.
  void Pointer(std::initializer_list<std::pair<Kind, Vec3>> events) {
    for (const auto& [kind, at] : events) engine.GetInput().QueuePointer({kind, at});
    engine.Frame(kFrame);
  }
  TextInput* Input(const std::string& name, Vec3 at) {
    SceneObject* o = SpriteBox(name, at, 400, 60);
    return o->AddComponent<TextInput>();
  }
};

TEST_F(PointerDispatcherTest, PressAndReleaseOverTheSameButtonClickIt) {
  constexpr Vec3 on{0, 0}, off{0, 300};
  struct Case {
    const char* what;
    std::vector<std::pair<Kind, Vec3>> events;
    const char* seen;
  };
  // A click needs the press and the release on the same button. Sliding off in between does not
  // cancel it, and a release alone sends nothing, not even a press.
  const Case cases[] = {
      {"a tap", {{Kind::Down, on}, {Kind::Up, on}}, "press click "},
      {"released elsewhere", {{Kind::Down, on}, {Kind::Up, off}}, "press "},
      {"pressed elsewhere", {{Kind::Down, off}, {Kind::Up, on}}, ""},
      {"slid off and back",
       {{Kind::Down, on}, {Kind::Move, off}, {Kind::Move, on}, {Kind::Up, on}},
       "press click "},
  };
  for (const Case& c : cases) {
    engine.Tree().ClearScene();
    engine.Tree().FlushDestroyed();
    SceneObject* button = ButtonBox("Bn", {}, 300, 100);
    auto* touches = button->AddComponent<Touches>();
    // Queued by hand because Pointer takes an initializer_list, which a vector cannot be passed
    // as.
    for (const auto& [kind, at] : c.events) engine.GetInput().QueuePointer({kind, at});
    engine.Frame(kFrame);
    EXPECT_EQ(touches->_seen, c.seen) << c.what;
    // Holds for a release elsewhere too: the button must not be left looking pressed.
    EXPECT_FALSE(button->GetComponent<Button>()->IsPressed()) << c.what;
  }
}

TEST_F(PointerDispatcherTest, AButtonHeldDownShowsPressedUntilReleased) {
  SceneObject* button = ButtonBox("Bn", {}, 300, 100);
  Pointer({{Kind::Down, {0, 0}}});
  EXPECT_TRUE(button->GetComponent<Button>()->IsPressed());
  // No release has come yet, so the button still owns the press: it looks released while the
  // pointer is 300 units away and pressed again when it returns.
  Pointer({{Kind::Move, {0, 300}}});
  EXPECT_FALSE(button->GetComponent<Button>()->IsPressed());
  Pointer({{Kind::Move, {10, 0}}});
  EXPECT_TRUE(button->GetComponent<Button>()->IsPressed());
}

TEST_F(PointerDispatcherTest, DisabledOrVanishedButtonsAreNotClicked) {
  SceneObject* disabled = ButtonBox("Bn_Off", {0, 200}, 300, 100);
  disabled->GetComponent<Button>()->_isEnabled = false;
  auto* offTouches = disabled->AddComponent<Touches>();
  SceneObject* vanishing = ButtonBox("Bn_Vanish", {0, -200}, 300, 100);
  auto* vanishTouches = vanishing->AddComponent<Touches>();
  vanishTouches->_hideOnPress = true;

  Pointer({{Kind::Down, {0, 200}}, {Kind::Up, {0, 200}}});
  // The release falls on the same spot in the same frame, but the button has hidden itself by then
  // and gets no click.
  Pointer({{Kind::Down, {0, -200}}, {Kind::Up, {0, -200}}});
  EXPECT_EQ(offTouches->_seen, "");
  EXPECT_EQ(vanishTouches->_seen, "press ");
}

TEST_F(PointerDispatcherTest, ScriptTapsReachButtonsThroughTheSameDispatch) {
  SceneObject* button = ButtonBox("Bn", {100, -50}, 200, 80);
  auto* touches = button->AddComponent<Touches>();
  // The centre is optional and may be dereferenced only because this button is active and on the
  // screen.
  Pointer({{Kind::Down, *OnScreenCentre(button)}, {Kind::Up, *OnScreenCentre(button)}});
  EXPECT_EQ(touches->_seen, "press click ");
}

TEST_F(PointerDispatcherTest, TypingGoesToTheSelectedInput) {
  TextInput* id = Input("Input_Id", {0, 100});
  TextInput* password = Input("Input_Password", {0, -100});
  ButtonBox("Bn_Ok", {0, -400}, 300, 100);
  // The limit counts characters, not bytes: "한국ab" is 4 characters but 8 bytes in UTF-8, and it
  // fits whole.
  id->_characterLimit = 4;

  Pointer({{Kind::Down, {0, 100}}, {Kind::Up, {0, 100}}});
  EXPECT_TRUE(id->_selected);
  engine.GetInput().QueueText("한국ab");
  engine.Frame(kFrame);
  engine.GetInput().QueueText("c");  // past the limit
  engine.Frame(kFrame);
  EXPECT_EQ(id->Value(), "한국ab");
  engine.GetInput().QueueKeyPress(Key::Backspace);
  engine.Frame(kFrame);
  // Text is applied before keys, whatever the order of queuing. "한국a" becomes "한국ax" and Backspace
  // takes the x away; with the key first the result would be "한국x".
  engine.GetInput().QueueKeyPress(Key::Backspace);
  engine.GetInput().QueueText("x");  // typed before the key, in the same frame
  engine.Frame(kFrame);
  EXPECT_EQ(id->Value(), "한국a");

  // The press alone moves the selection; no release is needed.
  Pointer({{Kind::Down, {0, -100}}});  // another input takes the typing
  EXPECT_FALSE(id->_selected);
  EXPECT_TRUE(password->_selected);
  engine.GetInput().QueueText("pw");
  // "pw" is still taken in, since text goes before keys in a frame. The "zz" of the next frame
  // finds no selected input and is dropped.
  engine.GetInput().QueueKeyPress(Key::Return);  // ends the editing
  engine.Frame(kFrame);
  engine.GetInput().QueueText("zz");
  engine.Frame(kFrame);
  EXPECT_EQ(password->Value(), "pw");
  EXPECT_FALSE(password->_selected);

  // Selecting again keeps the old value, so "!" is added to "pw".
  password->Select(true);  // the game may select an input itself
  engine.GetInput().QueueText("!");
  engine.Frame(kFrame);
  EXPECT_EQ(password->Value(), "pw!");
  Pointer({{Kind::Down, {0, -400}}, {Kind::Up, {0, -400}}});  // a press elsewhere ends it
  EXPECT_FALSE(password->_selected);
}

}  // namespace
}  // namespace eng::test
