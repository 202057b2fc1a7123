// The drawing walk: hierarchy order, what is left out, colours and fades, animator offsets,
// text runs from the colour markup, inputs and ad banners.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/ui/Animator.h"

namespace eng::test {
namespace {

using Kind = DrawCommand::Kind;
using Strings = std::vector<std::string>;

// The tests read a frame through the fixture: Order() gives one string per draw command, a letter
// for its kind ("S:" sprite, "T:" text) and the object's name, so a comparison checks order,
// presence and absence at once. Boxes are centred on a position relative to their parent, and y
// grows upwards.
class DrawListTest : public RenderFixture {};

// An object's own text follows its sprite and comes before its children. The overlay is created
// first because creation order alone would then put it at the front of the list.
TEST_F(DrawListTest, DrawsInHierarchyOrderSceneBeforePersistent) {
  SceneObject* overlay = SpriteBox("Overlay", {}, 100, 100);  // created first, drawn last
  overlay->MarkPersistent();
  SceneObject* a = SpriteBox("A", {}, 100, 100);
  a->AddComponent<Label>("hello");
  SpriteBox("A_Child", {}, 50, 50, {}, a);
  SpriteBox("C", {}, 100, 100);

  EXPECT_EQ(Order(), (Strings{"S:A", "T:A", "S:A_Child", "S:C", "S:Overlay"}));
}

// An object drops out when it or its parent is inactive, when its sprite is disabled, or when its
// label or unselected input has nothing to show. "Shown" comes last to prove that the walk goes on
// after the ones it skips.
TEST_F(DrawListTest, LeavesOutWhatShowsNothing) {
  SpriteBox("Hidden", {}, 100, 100)->SetActive(false);
  SceneObject* parentHidden = Box("HiddenParent", {}, 100, 100);
  SpriteBox("UnderHidden", {}, 10, 10, {}, parentHidden);
  parentHidden->SetActive(false);
  SpriteBox("SpriteOff", {}, 100, 100)->GetComponent<Sprite>()->SetEnabled(false);
  Box("EmptyLabel", {}, 100, 100)->AddComponent<Label>("");
  Box("BareInput", {}, 100, 100)->AddComponent<TextInput>();
  SpriteBox("Shown", {}, 100, 100);

  EXPECT_EQ(Order(), (Strings{"S:Shown"}));
}

TEST_F(DrawListTest, FollowsWidgetsAddedAndRemovedBetweenFrames) {
  // The walk remembers what each object draws; a change of its behaviours shows at once.
  SceneObject* o = Box("O", {}, 100, 100);
  // This walk over the still empty object matters: it gives the walk something to remember, so the
  // sprite added next shows up only if that memory is renewed.
  EXPECT_EQ(Order(), Strings{});
  auto* sprite = o->AddComponent<Sprite>("O");
  EXPECT_EQ(Order(), (Strings{"S:O"}));
  auto* label = o->AddComponent<Label>("hello");
  EXPECT_EQ(Order(), (Strings{"S:O", "T:O"}));
  engine.Tree().Destroy(sprite);
  engine.Tree().FlushDestroyed();
  EXPECT_EQ(Order(), (Strings{"T:O"}));
  engine.Tree().Destroy(label);
  o->AddComponent<Sprite>("O");  // the label is drawn until the end of the frame
  // The new sprite was added after the label and still comes before it: within an object the
  // sprite precedes the text whatever order they were added in.
  EXPECT_EQ(Order(), (Strings{"S:O", "T:O"}));
  engine.Tree().FlushDestroyed();
  EXPECT_EQ(Order(), (Strings{"S:O"}));
  // A button added later makes the object a control that takes touches.
  o->AddComponent<Button>();
  EXPECT_EQ(Drawn().HitTest({0, 0}), o);
}

// A visible field missing from the comparison would make two different commands count as equal. A
// new visible field in DrawCommand therefore needs its own row here, with a value that differs
// from the one in base.
TEST_F(DrawListTest, ACommandDrawsLikeAnotherOnlyWhenEveryVisibleFieldIsEqual) {
  DrawCommand base;
  base.kind = Kind::Text;
  base.text = "hi";
  base.sprite = "Icon";
  const struct {
    const char* field;
    void (*change)(DrawCommand&);
  } changes[] = {
      {"kind", [](DrawCommand& c) { c.kind = Kind::Sprite; }},
      {"rect", [](DrawCommand& c) { c.rect.transform.tx += 0.5f; }},
      {"rect size", [](DrawCommand& c) { c.rect.max.y += 1; }},
      {"color", [](DrawCommand& c) { c.color.a = 0.99f; }},
      {"flash", [](DrawCommand& c) { c.flash = 0.1f; }},
      {"sprite", [](DrawCommand& c) { c.sprite = "Other"; }},
      {"fillAmount", [](DrawCommand& c) { c.fillAmount = 0.5f; }},
      {"fill", [](DrawCommand& c) { c.fill = Sprite::Fill::Vertical; }},
      {"text", [](DrawCommand& c) { c.text = "ho"; }},
      {"markup", [](DrawCommand& c) { c.markup = false; }},
      {"fontSize", [](DrawCommand& c) { c.fontSize = 33; }},
      {"align", [](DrawCommand& c) { c.align = Label::Align::Left; }},
      {"effect", [](DrawCommand& c) { c.effect = Label::Effect::Shadow; }},
      {"effectColor", [](DrawCommand& c) { c.effectColor.g = 0.5f; }},
      {"bold", [](DrawCommand& c) { c.bold = true; }},
      {"lineSpacing", [](DrawCommand& c) { c.lineSpacing = 1.5f; }},
      {"caret", [](DrawCommand& c) { c.caret = true; }},
  };
  for (const auto& change : changes) {
    // A fresh copy for every row keeps the difference to one field, so a failure names the field
    // that is not compared.
    DrawCommand other = base;
    change.change(other);
    EXPECT_FALSE(base.DrawsLike(other)) << change.field;
  }
  DrawCommand sameLook = base;
  SceneObject* o = Box("O", {}, 10, 10);
  sameLook.object = o;  // drawn for another object, the same pixels
  EXPECT_TRUE(base.DrawsLike(sameLook));
}

// The screen reaches from -360 to 360 across and from -640 to 640 upwards. Parked starts at 1500 -
// 300 = 1200 and is skipped, while its child lands at 1500 - 1500 = 0. Straddling covers 350 to
// 450, so a strip of 10 units is enough to keep it.
TEST_F(DrawListTest, SkipsWhatIsEntirelyOffScreenButNotItsChildren) {
  SceneObject* parked = SpriteBox("Parked", {1500, 0}, 600, 800);
  SpriteBox("BroughtBack", {-1500, 0}, 100, 100, {}, parked);  // on screen again
  SpriteBox("Straddling", {400, 0}, 100, 100);                 // half past the right edge
  SpriteBox("JustOutside", {0, -700}, 100, 100);               // top edge at -650

  EXPECT_EQ(Order(), (Strings{"S:BroughtBack", "S:Straddling"}));
}

TEST_F(DrawListTest, SpriteColourCarriesFadesAndButtonStates) {
  SceneObject* faded = Box("Faded", {}, 100, 100);
  LayoutRect::Of(faded)._alpha = 0.5f;
  SceneObject* plain = SpriteBox("Plain", {}, 10, 10, Color(1, 0.5f, 0.25f, 0.8f), faded);
  LayoutRect::Of(plain)._alpha = 0.5f;
  SceneObject* pressed = ButtonBox("Pressed", {}, 10, 10);
  pressed->GetComponent<Sprite>()->_color = Color(1, 1, 0.5f);
  pressed->GetComponent<Button>()->_pressedTint = Color(0.5f, 0.5f, 0.5f, 1);
  pressed->GetComponent<Button>()->SetPressed(true);
  SceneObject* disabled = ButtonBox("Disabled", {}, 10, 10);
  disabled->GetComponent<Sprite>()->_color = Color::Hex(0x3a7bd5);
  disabled->GetComponent<Button>()->_isEnabled = false;
  SceneObject* gauge = SpriteBox("Gauge", {}, 10, 10);
  gauge->GetComponent<Sprite>()->_fillAmount = 1.7f;

  // The sprite's own alpha is multiplied by its own fade and its parent's: 0.8 * 0.5 * 0.5 = 0.2.
  // The pressed tint multiplies channel by channel in the same way, so blue becomes 0.5 * 0.5 =
  // 0.25.
  ExpectColor(CommandFor("Plain", Kind::Sprite)->color, {1, 0.5f, 0.25f, 0.2f}, "fades multiply");
  ExpectColor(CommandFor("Pressed", Kind::Sprite)->color, {0.5f, 0.5f, 0.25f, 1}, "pressed");
  // Disabled is checked by its look and not by an exact shade: equal channels, darker than the
  // strongest channel of the original blue.
  const Color grey = CommandFor("Disabled", Kind::Sprite)->color;
  EXPECT_FLOAT_EQ(grey.r, grey.g);
  EXPECT_FLOAT_EQ(grey.g, grey.b);
  EXPECT_LT(grey.r, Color::Hex(0x3a7bd5).b);
  // A fill amount above 1 is cut to 1 in the command.
  EXPECT_FLOAT_EQ(CommandFor("Gauge", Kind::Sprite)->fillAmount, 1);
}

TEST_F(DrawListTest, AnimatorOffsetsItsObjectAndDescendantsOnly) {
  SceneObject* monster = SpriteBox("Monster", {100, 0}, 100, 100);
  auto* anim = monster->AddComponent<Animator>();
  SpriteBox("Weapon", {10, 0}, 20, 20, {}, monster);
  anim->_offset = {0, 30};
  anim->_scale = {2, 2, 1};
  anim->_alpha = 0.5f;
  anim->_flash = 0.75f;

  const DrawCommand* body = CommandFor("Monster", Kind::Sprite);
  const DrawCommand* held = CommandFor("Weapon", Kind::Sprite);
  EXPECT_EQ(body->rect.Centre(), (Vec3{100, 30}));
  // The weapon's local 10 is doubled by the parent's scale before the parent's position and offset
  // are added: 100 + 10 * 2 = 120 across and 0 + 30 = 30 up.
  EXPECT_EQ(held->rect.Centre(), (Vec3{120, 30}));  // 10 units out, scaled twice
  EXPECT_FLOAT_EQ(held->rect.transform.ScaleX(), 2);
  EXPECT_FLOAT_EQ(held->color.a, 0.5f);
  EXPECT_FLOAT_EQ(held->flash, 0.75f);
  EXPECT_EQ(monster->LocalPosition(), (Vec3{100, 0}));  // the object itself never moves

  // The animator's fields keep their values while it is disabled, yet the weapon is back at 100 +
  // 10 = 110, so the walk has to check the enabled state.
  anim->SetEnabled(false);
  EXPECT_EQ(CommandFor("Weapon", Kind::Sprite)->rect.Centre(), (Vec3{110, 0}));
}

// Markup replaces the colour but not the fade: the object's alpha of 0.5 reaches all three runs.
// "[-]" returns to the label's own blue, and the unclosed green tag lasts to the end of the text.
TEST_F(DrawListTest, MarkupColoursReachTextRuns) {
  SceneObject* o = Box("Label_Word", {}, 400, 60);
  LayoutRect::Of(o)._alpha = 0.5f;
  auto* label = o->AddComponent<Label>("[ff0000]김치[-] is [00ff00]kimch'i", 40, Color(0, 0, 1));
  label->_effect = Label::Effect::Outline;
  label->_align = Label::Align::Right;

  const DrawCommand* text = CommandFor("Label_Word", Kind::Text);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->fontSize, 40);
  EXPECT_EQ(text->effect, Label::Effect::Outline);
  EXPECT_EQ(text->align, Label::Align::Right);
  const auto runs = text->Runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "김치");
  ExpectColor(runs[0].color, {1, 0, 0, 0.5f}, "first run");
  EXPECT_EQ(runs[1].text, " is ");
  ExpectColor(runs[1].color, {0, 0, 1, 0.5f}, "back to the label's colour");
  EXPECT_EQ(runs[2].text, "kimch'i");
  ExpectColor(runs[2].color, {0, 1, 0, 0.5f}, "third run");
}

TEST_F(DrawListTest, InputsShowValuePlaceholderOrDotsAndACaretWhenSelected) {
  struct Case {
    const char* value;
    const char* placeholder;
    bool password;
    bool selected;
    const char* shown;
  };
  // A selected empty input hides its placeholder. The password row has four characters in eight
  // bytes, so its four dots show that characters are counted, not bytes.
  const Case cases[] = {
      {"[ff0000]id", "User id", false, false, "[ff0000]id"},  // typed text is not markup
      {"", "User id", false, false, "User id"},
      {"", "User id", false, true, ""},  // the caret stands where typing begins
      {"비밀ab", "", true, false, "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F"},
  };
  for (const Case& c : cases) {
    // Every round names its object "Input", so the previous one has to be gone before CommandFor
    // looks the name up.
    engine.Tree().ClearScene();
    engine.Tree().FlushDestroyed();
    auto* input = Box("Input", {}, 400, 60)->AddComponent<TextInput>();
    input->_value = c.value;
    input->_placeholder = c.placeholder;
    input->_isPassword = c.password;
    input->_selected = c.selected;
    const DrawCommand* text = CommandFor("Input", Kind::Text);
    // An empty input still gets a command when selected, as the caret needs one; it merely has no
    // text runs.
    ASSERT_NE(text, nullptr) << c.value;
    EXPECT_EQ(text->text, c.shown) << c.value;
    EXPECT_EQ(text->caret, c.selected) << c.value;
    EXPECT_EQ(text->Runs().size(), std::string(c.shown).empty() ? 0u : 1u) << c.value;
  }
}

// A banner adds two commands, listed after the scene's, and only once it is shown; loading alone
// draws nothing.
TEST_F(DrawListTest, ShownAdBannersAreDrawnOnTopAtTheirEdge) {
  SpriteBox("Scene", {}, 720, 1280);
  LocalAdNetwork& ads = engine.GetAds();
  const int bottom = ads.CreateBanner("b", LocalAdNetwork::BannerSize::AdaptiveFullWidth,
                                      LocalAdNetwork::BannerPosition::Bottom);
  const int top = ads.CreateBanner("t", LocalAdNetwork::BannerSize::MediumRectangle,
                                   LocalAdNetwork::BannerPosition::Top);
  ads.LoadBanner(bottom);
  ads.ShowBanner(bottom);
  ads.LoadBanner(top);  // loaded, not shown
  EXPECT_EQ(Order(), (Strings{"S:Scene", "F:banner", "T:banner"}));
  Vec3 lo, hi;
  // Command 0 is the scene sprite, so index 1 is the first command of the banner on show.
  Drawn().Commands()[1].rect.ScreenBounds(lo, hi);
  EXPECT_EQ(lo, (Vec3{-360, -640}));
  EXPECT_EQ(hi.x, 360);

  ads.ShowBanner(top);
  ads.HideBanner(bottom);
  Drawn().Commands()[1].rect.ScreenBounds(lo, hi);
  // With the bottom banner hidden, index 1 belongs to the top one. It touches the upper edge at
  // 640 but ends at 300 across, short of the 360 that the full-width banner reaches.
  EXPECT_EQ(hi, (Vec3{300, 640}));
}

}  // namespace
}  // namespace eng::test
