// Buttons that show, hide and move objects, deliver named messages and play sounds.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/ui/SpringPosition.h"
#include "game/util/SoundDataAssetLink.h"
#include "game/util/BN_ObjSetActive.h"
#include "game/util/BN_ObjectHide.h"
#include "game/util/BN_SendMessage.h"
#include "game/util/BN_SendMessageWithInt.h"
#include "game/util/BN_SendMessageWithString.h"
#include "game/util/BN_SoundCall.h"
#include "game/util/BN_SpringPosition.h"
#include "tests/game/util/UtilFixture.h"

namespace qm {
namespace {

using namespace eng;
using test::Inbox;
using test::UtilTest;

// Checks the click handlers that sit on buttons by sending OnClick straight to the button object,
// so no pointer or drawing takes part. A test wires a component's public fields inside the Build
// callback, clicks, and reads the effect: a target's active flag, the strings an inbox gathered, a
// spring's fields or a play count. Broken wiring is covered too and must leave a log entry. The
// sound buttons reach their clips through a static table pointer, which is set when a table
// component is added and cleared once its object is destroyed.
TEST_F(UtilTest, ShowAndHideButtonsSetTheirTargetsState) {
  struct Case {
    const char* name;
    bool startsShown;
    // A plain function pointer, so the lambdas in the rows must stay free of captures.
    void (*wire)(SceneObject* button, SceneObject* target);
    bool shownAfterClick;
  };
  const Case cases[] = {
      {"SetActive off", true,
       [](SceneObject* b, SceneObject* t) { b->AddComponent<BN_ObjSetActive>()->_targetObj = t; },
       false},
      {"SetActive on", false,
       [](SceneObject* b, SceneObject* t) {
         auto* s = b->AddComponent<BN_ObjSetActive>();
         s->_targetObj = t;
         // Set only in this row. The row above leaves _isOn alone and expects a hidden target,
         // which pins the default to off.
         s->_isOn = true;
       },
       true},
      {"Hide", true,
       [](SceneObject* b, SceneObject* t) { b->AddComponent<BN_ObjectHide>()->_targetObj = t; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* target = tree.Create("Panel");
    // Each row starts in the state opposite to the one it expects, so a click that did nothing
    // would fail.
    target->SetActive(c.startsShown);
    SceneObject* button = Build("Bn", [&](SceneObject* b) { c.wire(b, target); });
    button->SendMessage("OnClick");
    EXPECT_EQ(target->ActiveSelf(), c.shownAfterClick);
    button->SendMessage("OnClick");  // clicking again changes nothing
    EXPECT_EQ(target->ActiveSelf(), c.shownAfterClick);
  }
}

TEST_F(UtilTest, CopiedButtonTargetsItsOwnCopy) {
  SceneObject* templ = Build("Entry", [&](SceneObject* e) {
    // The badge is a child of the entry, so the target lies inside the tree that gets copied.
    SceneObject* badge = tree.Create("Badge", e);
    e->AddComponent<BN_ObjectHide>()->_targetObj = badge;
  });
  // The copied component must point at the copied badge. If it kept the template's pointer, the
  // click would hide the template's badge and both checks below would fail.
  SceneObject* copy = tree.Instantiate(*templ, nullptr);
  copy->SendMessage("OnClick");
  EXPECT_FALSE(copy->FindChild("Badge")->ActiveSelf());
  EXPECT_TRUE(templ->FindChild("Badge")->ActiveSelf());
}

TEST_F(UtilTest, MessageButtonsDeliverTheirMessageAndArgument) {
  Inbox* inbox = MakeInbox();
  SceneObject* plain = Build("BnPlain", [&](SceneObject* b) {
    auto* s = b->AddComponent<BN_SendMessage>();
    s->_sendMessageTarget = inbox->Object();
    s->_message = "Ping";
  });
  // Kept outside the callback so that the value can be changed after the button is built.
  BN_SendMessageWithInt* answer = nullptr;
  SceneObject* numbered = Build("BnAnswer", [&](SceneObject* b) {
    answer = b->AddComponent<BN_SendMessageWithInt>();
    answer->_sendMessageTarget = inbox->Object();
    answer->_message = "Number";
    answer->_value = 2;
  });
  SceneObject* texted = Build("BnText", [&](SceneObject* b) {
    auto* s = b->AddComponent<BN_SendMessageWithString>();
    s->_sendMessageTarget = inbox->Object();
    s->_message = "Text";
    s->_value = "Shop";
  });
  plain->SendMessage("OnClick");
  numbered->SendMessage("OnClick");
  answer->_value = 3;  // the battle rewrites the value for each question
  numbered->SendMessage("OnClick");
  texted->SendMessage("OnClick");
  // No frame runs between the clicks and this check, so delivery has to be immediate. Number:3
  // shows that the value is read at the click, not stored when the button is built.
  EXPECT_EQ(inbox->_got, (std::vector<std::string>{"Ping", "Number:2", "Number:3", "Text:Shop"}));
}

TEST_F(UtilTest, MessageButtonWithoutTargetOnlyLogs) {
  SceneObject* b = Build("BnLost", [](SceneObject* b) {
    b->AddComponent<BN_SendMessageWithInt>()->_message = "Number";
  });
  b->SendMessage("OnClick");
  // The entry must carry the button's own name, so that the badly wired object can be found.
  EXPECT_TRUE(Log::Contains("BnLost"));
}

TEST_F(UtilTest, SpringButtonGlidesItsTargetAndKeepsItsStrength) {
  SceneObject* panel = tree.Create("Panel_Shop");
  panel->SetLocalPosition({1500, 0, 0});
  auto* spring = panel->AddComponent<SpringPosition>(Vec3{1500, 0, 0}, 20.f);
  // Starts disabled, so the click has to enable the spring as well as give it a new target.
  spring->SetEnabled(false);
  SceneObject* button = Build("Bn_Shop", [&](SceneObject* b) {
    auto* s = b->AddComponent<BN_SpringPosition>();
    s->_moveTarget = panel;
    s->_moveTargetPosition = {0, 0, 0};
  });
  button->SendMessage("OnClick");
  EXPECT_TRUE(spring->Enabled());
  EXPECT_EQ(spring->_target, Vec3(0, 0, 0));
  EXPECT_EQ(spring->_strength, 20.f);
  Run(1.5);
  // Exact equality: the glide must land on its target, not just come near it.
  EXPECT_EQ(panel->LocalPosition(), Vec3(0, 0, 0));
}

class SoundButtonTest : public UtilTest {
 protected:
  static std::shared_ptr<AudioClip> Clip(std::string path) {
    auto clip = std::make_shared<AudioClip>();
    clip->resourcePath = std::move(path);
    return clip;
  }
  SceneObject* MakeButton(int soundNum) {
    SceneObject* b = Build(
        "Bn_Sound", [&](SceneObject* b) { b->AddComponent<BN_SoundCall>()->_soundNum = soundNum; });
    Frames(1);
    return b;
  }
};

TEST_F(SoundButtonTest, PlaysItsNumberFromTheScenesTable) {
  auto* table = tree.Create("SoundDataAssetLink")->AddComponent<SoundDataAssetLink>();
  // The sound number is a direct index, so 2 picks the third entry; slot 0 is empty.
  table->_soundDataAsset = {nullptr, Clip("Sound/Bgm"), Clip("Sound/Correct")};
  ASSERT_EQ(SoundDataAssetLink::_soundDataAssetLink, table);
  SceneObject* b = MakeButton(2);
  b->SendMessage("OnClick");
  auto* audio = b->GetComponent<AudioSource>();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->ClipPath(), "Sound/Correct");
  EXPECT_EQ(audio->PlayCount(), 1);
  // Hiding and showing is what a closed and reopened panel does to its buttons.
  b->SetActive(false);
  b->SetActive(true);
  EXPECT_EQ(audio->PlayCount(), 1) << "showing the button again must not replay its sound";
}

TEST_F(SoundButtonTest, NumberOutsideTheTableOrNoTablePlaysNothingAndLogs) {
  SceneObject* b = MakeButton(11);
  b->SendMessage("OnClick");
  EXPECT_TRUE(Log::Contains("no sound clip table"));

  // The table appears after the button was built, and the second click must still find it, so the
  // lookup belongs to the click.
  auto* table = tree.Create("SoundDataAssetLink")->AddComponent<SoundDataAssetLink>();
  // Two entries give the valid numbers 0 and 1, so 11 is past the end.
  table->_soundDataAsset = {nullptr, Clip("Sound/Bgm")};
  b->SendMessage("OnClick");
  EXPECT_TRUE(Log::Contains("Sound 11"));
  EXPECT_EQ(b->GetComponent<AudioSource>()->PlayCount(), 0);
}

TEST_F(UtilTest, SoundTableRegistrationEndsWithItsObject) {
  SceneObject* first = tree.Create("SoundDataAssetLink");
  auto* table = first->AddComponent<SoundDataAssetLink>();
  EXPECT_EQ(SoundDataAssetLink::_soundDataAssetLink, table);
  tree.Destroy(first);
  // The frame lets the destruction finish. A pointer left behind would dangle for any later sound
  // button.
  Frames(1);
  EXPECT_EQ(SoundDataAssetLink::_soundDataAssetLink, nullptr);
}

}  // namespace
}  // namespace qm
