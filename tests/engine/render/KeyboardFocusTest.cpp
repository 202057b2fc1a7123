// The keyboard focus through the engine's frames: Tab and Shift+Tab walk what a finger could
// press in reading order, arrows go the nearest way, Return and Space press as a tap does,
// covered and disabled controls are passed over, and the ring is drawn around the focus.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Input.h"
#include "engine/render/KeyboardFocus.h"

namespace eng::test {
namespace {

constexpr double kFrame = 1.0 / 60;

class Presses : public Behaviour {
 public:
  Presses() {
    Handle("OnPress", &Presses::Pressed);
    Handle("OnClick", &Presses::Clicked);
  }
  int _presses = 0, _clicks = 0;
  void Pressed() { ++_presses; }
  void Clicked() { ++_clicks; }
};

class KeyboardFocusTest : public RenderFixture {
 protected:
  void Key(eng::Key k) {
    engine.GetInput().QueueKeyPress(k);
    engine.Frame(kFrame);
  }
  std::string Focused() {
    const SceneObject* f = engine.GetFocus().RingTarget();
    return f ? f->Name() : "<none>";
  }
  // Presses the key n times and names the focus after each.
  std::vector<std::string> Walk(eng::Key k, int n) {
    std::vector<std::string> seen;
    for (int i = 0; i < n; ++i) {
      Key(k);
      seen.push_back(Focused());
    }
    return seen;
  }
  // A 3 x 2 grid of buttons: A B C on top, D E F below.
  void Grid() {
    const char* names[] = {"A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < 6; ++i) {
      ButtonBox(names[i], {-200.f + 200.f * static_cast<float>(i % 3), 200.f - 200.f * (i / 3)},
                150, 100);
    }
  }
  // A dimmed panel over the whole screen with two buttons of its own.
  SceneObject* Panel() {
    SceneObject* panel = SpriteBox("Panel", {}, 720, 1280, {0, 0, 0, 0.6f});
    ButtonBox("Ok", {-100, -400}, 150, 80, panel);
    ButtonBox("Cancel", {100, -400}, 150, 80, panel);
    return panel;
  }
};

TEST_F(KeyboardFocusTest, TabWalksTheControlsInReadingOrderAndShiftTabWalksBack) {
  Grid();
  engine.Frame(kFrame);
  EXPECT_EQ(Focused(), "<none>");  // no ring before the keyboard is used
  EXPECT_EQ(Walk(eng::Key::Tab, 7),
            (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "A"}));
  EXPECT_EQ(Walk(eng::Key::BackTab, 3), (std::vector<std::string>{"F", "E", "D"}));
}

TEST_F(KeyboardFocusTest, ArrowsGoToTheNearestControlThatWayAndStopAtTheEdge) {
  Grid();
  Key(eng::Key::Tab);  // A
  EXPECT_EQ(Walk(eng::Key::Right, 3), (std::vector<std::string>{"B", "C", "C"}));
  EXPECT_EQ(Walk(eng::Key::Down, 2), (std::vector<std::string>{"F", "F"}));
  EXPECT_EQ(Walk(eng::Key::Left, 1), (std::vector<std::string>{"E"}));
  EXPECT_EQ(Walk(eng::Key::Up, 1), (std::vector<std::string>{"B"}));

  // A game in play that steers with the arrows keeps them; Tab still moves.
  SceneObject* game = engine.Tree().Create("Game");
  engine.GetFocus().ClaimArrows(game);
  EXPECT_EQ(Walk(eng::Key::Left, 1), (std::vector<std::string>{"B"}));
  game->SetActive(false);  // a claim lasts while its owner is active
  EXPECT_EQ(Walk(eng::Key::Left, 1), (std::vector<std::string>{"A"}));
}

TEST_F(KeyboardFocusTest, ReturnAndSpacePressOnceAsATapDoesButOnlyWhereTheRingShows) {
  SceneObject* bn = ButtonBox("Go", {}, 200, 100);
  auto* presses = bn->AddComponent<Presses>();
  Key(eng::Key::Return);  // the ring was hidden: it shows, nothing is pressed
  EXPECT_EQ(Focused(), "Go");
  EXPECT_EQ(presses->_clicks, 0);
  Key(eng::Key::Return);
  Key(eng::Key::Space);
  EXPECT_EQ(presses->_presses, 2);
  EXPECT_EQ(presses->_clicks, 2);

  // A touch puts the ring away; the next key brings it back before anything is pressed.
  engine.GetInput().QueuePointer({PointerEvent::Kind::Down, {300, 500}});
  engine.GetInput().QueuePointer({PointerEvent::Kind::Up, {300, 500}});
  engine.Frame(kFrame);
  EXPECT_EQ(Focused(), "<none>");
  Key(eng::Key::Space);
  EXPECT_EQ(presses->_clicks, 2);
  EXPECT_EQ(Focused(), "Go");
}

TEST_F(KeyboardFocusTest, OnlyWhatAFingerCouldPressTakesTheFocus) {
  Grid();
  ButtonBox("Disabled", {0, -200}, 150, 100)->GetComponent<Button>()->_isEnabled = false;
  ButtonBox("OffScreen", {1500, 0}, 150, 100);
  // Half hidden under an opaque card: its centre is covered.
  ButtonBox("Covered", {0, -450}, 150, 100);
  SpriteBox("Card", {0, -500}, 400, 120, {1, 1, 1, 1});
  EXPECT_EQ(Walk(eng::Key::Tab, 7),
            (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "A"}));
}

TEST_F(KeyboardFocusTest, APanelKeepsTheFocusAndClosingItBringsItBackToTheLastChoice) {
  Grid();
  Walk(eng::Key::Tab, 2);  // B, chosen by the player
  SceneObject* panel = Panel();
  engine.Frame(kFrame);  // B is covered: the focus goes to the panel's first control
  EXPECT_EQ(Focused(), "Ok");
  EXPECT_EQ(Walk(eng::Key::Tab, 3), (std::vector<std::string>{"Cancel", "Ok", "Cancel"}));
  panel->SetLocalPosition({1500, 0});  // the panel glides away
  engine.Frame(kFrame);
  EXPECT_EQ(Focused(), "B");
}

TEST_F(KeyboardFocusTest, ATextInputIsTypedIntoWhileItHasTheFocus) {
  SceneObject* field = SpriteBox("Field", {0, 100}, 400, 80);
  auto* input = field->AddComponent<TextInput>();
  SceneObject* bn = ButtonBox("Send", {0, -100}, 200, 100);
  auto* presses = bn->AddComponent<Presses>();
  Key(eng::Key::Tab);
  EXPECT_EQ(Focused(), "Field");
  EXPECT_TRUE(input->_selected);
  Key(eng::Key::Space);  // types (the window sends the text); presses nothing
  Key(eng::Key::Down);   // stays with the input
  EXPECT_EQ(Focused(), "Field");
  Key(eng::Key::Tab);
  EXPECT_EQ(Focused(), "Send");
  EXPECT_FALSE(input->_selected);
  EXPECT_EQ(presses->_clicks, 0);
}

TEST_F(KeyboardFocusTest, TheRingIsDrawnLastAroundTheFocusedControl) {
  ButtonBox("Go", {100, 50}, 200, 100);
  Key(eng::Key::Tab);
  list.Build(engine.Tree(), &engine.GetAds(), engine.GetFocus().RingTarget());
  ASSERT_FALSE(list.Commands().empty());
  const DrawCommand& ring = list.Commands().back();
  ASSERT_EQ(ring.kind, DrawCommand::Kind::Ring);
  Vec3 lo, hi;
  ring.rect.ScreenBounds(lo, hi);
  const float margin = DrawList::kFocusRingGap + DrawList::kFocusRingWidth;
  EXPECT_NEAR(lo.x, 0 - margin, 1e-3);
  EXPECT_NEAR(hi.x, 200 + margin, 1e-3);
  EXPECT_NEAR(lo.y, 0 - margin, 1e-3);
  EXPECT_NEAR(hi.y, 100 + margin, 1e-3);
  // The ring takes no touch: the button is still what a tap there reaches.
  EXPECT_EQ(list.HitTest({100, 50}), engine.Tree().Find("Go"));
}

}  // namespace
}  // namespace eng::test
