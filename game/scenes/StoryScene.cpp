#include "game/scenes/StoryScene.h"

#include "engine/core/SceneTree.h"
#include "engine/services/Resources.h"
#include "game/events/StoryMgr.h"
#include "game/events/TypewriterEffect.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/SceneKit.h"

namespace qm {
using namespace eng;
using namespace kit;

namespace {

constexpr const char* kStoryDocument = "text/Story.xml";
constexpr int kLineCount = 10;
constexpr float kLoaderDelay = 0.3f;
constexpr float kRevealWithin = 0.9f;  // seconds: the next button shows 1 s after a line

constexpr Color kInk = Color::Hex(0x24263a);
constexpr Color kGold = Color::Hex(0xffd166);
constexpr Color kCream = Color::Hex(0xfff8e7);
constexpr Color kOutline{0.08f, 0.08f, 0.12f, 1};

struct SpeechBox {
  SceneObject* box;
  SceneObject* next;
  Label* text;
};

void BuildBackground(SceneObject* screen) {
  Image(screen, "Backdrop", "Story_Backdrop", {});
  Text(screen, "Label_Chapter", Tr{93, "Prologue"}, {0, 570}, 660, 60,
       {.size = 40,
        .color = kGold,
        .effect = Label::Effect::Outline,
        .effectColor = kOutline,
        .bold = true});
  Image(screen, "Story_Picture", "Story_Picture", {0, 170});
}

// The speech box: portrait and name on the left, the line on the right, the next button at
// its bottom right corner. Hidden until the dialogue begins.
SpeechBox BuildSpeechBox(SceneObject* screen, StoryMgr* story) {
  SceneObject* box = Image(screen, "MessageGroup", "Story_SpeechBox", {0, -420}, kCream);
  Image(box, "HeroPicFrame", "Story_PortraitFrame", {-232, 56}, kGold);
  Image(box, "HeroPic_0", "Story_HeroPic_0", {-232, 56});
  Text(box, "Label_SpeakerName", Tr{94, "Hero"}, {-232, -62}, 172, 40,
       {.size = 26, .color = kInk, .bold = true});
  SceneObject* text = Text(box, "Label_DialogText", "", {96, 30}, 440, 240,
                           {.size = 28, .color = kInk, .align = Label::Align::Left});
  // A line stands whole a tenth of a second before its next button shows (1 s after it is
  // set), so a press never skips an unread rest.
  text->AddComponent<TypewriterEffect>()->_revealWithin = kRevealWithin;
  SceneObject* next = CaptionButton(box, "Bn_Next", "Story_NextButton", Tr{34, "Next"}, {238, -132},
                                    {.size = 28, .color = kInk, .bold = true}, kGold);
  Clicks(next).OnClick(story, &StoryMgr::NextMessage);
  Hidden(next);
  return {Hidden(box), next, text->GetComponent<Label>()};
}

}  // namespace

void BuildStoryScene(SceneTree& tree) {
  TranslationTable(tree);
  SoundTable(tree);
  SceneObject* loader = SceneLoader(tree, "PreLoading_Intro", kIntroSceneName, kLoaderDelay);
  auto* story = tree.Create("StoryMgr")->AddComponent<StoryMgr>();

  SceneObject* screen = ScreenRoot(tree, "UIRoot");
  BuildBackground(screen);
  const SpeechBox speech = BuildSpeechBox(screen, story);

  story->_preLoading = loader->GetComponent<PreLoading>();
  story->_messageGroup = speech.box;
  story->_dialogNextBn = speech.next;
  story->_labelDialogText = speech.text;
  story->_dialogText.assign(kLineCount, "");
  story->_storyDataTxt = Resources::LoadText(kStoryDocument).value_or("");
}

}  // namespace qm
