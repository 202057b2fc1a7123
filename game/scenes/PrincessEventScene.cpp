/*
 * Builds the epilogue's object tree and hands the controller everything it works on. Two helpers
 * make the speech boxes and the ending panel and return them hidden; the next buttons are bound to
 * the controller as they are made, so the controller has to exist before the boxes. The builder
 * then stores the loader, the music source, the ending, the dialogue text and each speaker's box,
 * label and button in the controller's fields. A speaker's row number in the table is also its
 * index in those lists and the number in its object names.
 */
#include "game/scenes/PrincessEventScene.h"

#include <iterator>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneTree.h"
#include "engine/services/Resources.h"
#include "game/events/PrincessEventMgr.h"
#include "game/events/TypewriterEffect.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/SceneKit.h"
#include "game/util/SoundDataAssetLink.h"

namespace qm {
using namespace eng;
using namespace kit;

namespace {

constexpr const char* kDialogueDocument = "text/PrincessEvent.xml";
constexpr float kLoaderDelay = 0.3f;
// A line stands whole a tenth of a second before its next button shows.
constexpr float kRevealWithin = static_cast<float>(PrincessEventMgr::kLineSeconds) - 0.1f;

constexpr Color kInk = Color::Hex(0x24263a);
constexpr Color kGold = Color::Hex(0xffd166);
constexpr Color kRose = Color::Hex(0xc2456e);
constexpr Color kCream = Color::Hex(0xfff8e7);
constexpr Color kBlush = Color::Hex(0xffe9f0);
constexpr Color kOutline{0.08f, 0.08f, 0.12f, 1};
constexpr Color kDim{0, 0, 0, 0.6f};

constexpr Vec3 kChapterAt{0, 570};
constexpr Vec3 kPictureAt{0, 170};
constexpr Vec3 kSpeechBoxAt{0, -420};
// Within a speech box: the speaker's portrait and name on one side, the line on the other, the
// next button in the corner below the line. The princess's box is the hero's mirrored.
constexpr float kPortraitX = -232, kPortraitY = 56, kNameY = -62;
constexpr float kLineX = 96, kLineY = 30;
// The x values are for side 1 and BuildSpeechBox multiplies them by the side, so the next button
// at 238 moves to -238 in the princess's box and the portrait from -232 to 232. The y values are
// the same for both.
constexpr float kNextX = 238, kNextY = -132;

TextStyle Heading(int size, Color color) {
  return {.size = size,
          .color = color,
          .effect = Label::Effect::Outline,
          .effectColor = kOutline,
          .bold = true};
}

struct Speaker {
  const char* name;
  const char* portrait;
  Color paper;
  Color nameInk;
  float side;  // 1: portrait on the left; -1: on the right
};

// The row number goes into the object names, so row 1 makes "MessageGroup_1" and
// "Label_SpeakerName_1". A further row also needs its own entries in the translation list at the
// end of the builder, which names the labels of rows 0 and 1 one by one.
constexpr Speaker kSpeakers[] = {
    {"Hero", "Story_HeroPic_0", kCream, kInk, 1},
    {"Princess", "PrincessPic", kBlush, kRose, -1},
};

struct SpeechBox {
  SceneObject* box;
  SceneObject* next;
  Label* text;
};

SpeechBox BuildSpeechBox(SceneObject* screen, int dir, PrincessEventMgr* event) {
  const Speaker& who = kSpeakers[dir];
  const std::string n = std::to_string(dir);
  SceneObject* box = Image(screen, "MessageGroup_" + n, "Event_SpeechBox", kSpeechBoxAt, who.paper);
  Image(box, "PicFrame_" + n, "Story_PortraitFrame", {who.side * kPortraitX, kPortraitY}, kGold);
  Image(box, "Pic_" + n, who.portrait, {who.side * kPortraitX, kPortraitY});
  Text(box, "Label_SpeakerName_" + n, who.name, {who.side * kPortraitX, kNameY}, 172, 40,
       {.size = 26, .color = who.nameInk, .bold = true});
  SceneObject* text = Text(box, "Label_DialogText_" + n, "", {who.side * kLineX, kLineY}, 440, 240,
                           {.size = 28, .color = kInk, .align = Label::Align::Left});
  text->AddComponent<TypewriterEffect>()->_revealWithin = kRevealWithin;
  SceneObject* next =
      CaptionButton(box, "Bn_DialogNext_" + n, "Story_NextButton", "Next",
                    {who.side * kNextX, kNextY}, {.size = 28, .color = kInk, .bold = true}, kGold);
  Clicks(next).OnClick(event, &PrincessEventMgr::NextMessage);
  // Hidden separately from the box, so that showing the box does not bring the button up with it.
  Hidden(next);
  return {Hidden(box), next, text->GetComponent<Label>()};
}

// The plate and both texts hang below the dim panel, so the one object returned shows or hides the
// whole ending.
SceneObject* BuildEnding(SceneObject* screen) {
  SceneObject* panel = Image(screen, "Panel_Ending", "Panel_Dim", {}, kDim);
  SceneObject* plate = Image(panel, "Plate_Ending", "Event_EndingPlate", {0, 40});
  Text(plate, "Label_EndingTitle", "The End", {0, 150}, 500, 90, Heading(72, kGold));
  Text(plate, "Label_EndingText", "The hero has found his princess.\nThank you for playing!",
       {0, -165}, 500, 110, {.size = 30, .color = kInk, .bold = true});
  return Hidden(panel);
}

}  // namespace

void BuildPrincessEventScene(SceneTree& tree) {
  TranslationTable(tree);
  SceneObject* table = SoundTable(tree);
  SceneObject* loader = SceneLoader(tree, "PreLoading_Intro", kIntroSceneName, kLoaderDelay);
  SceneObject* bgm = tree.Create("BGM");
  auto* music = bgm->AddComponent<AudioSource>();
  music->_loop = true;
  music->_volume = 0;  // silent until the controller applies the player's music volume
  // The clip is read from the table right here, so SoundTable has to run before the music is set
  // up.
  music->SetClip(table->GetComponent<SoundDataAssetLink>()->Clip(Sfx::LobbyMusic));
  auto* event = tree.Create("PrincessEventMgr")->AddComponent<PrincessEventMgr>();

  SceneObject* screen = ScreenRoot(tree, "UIRoot");
  Image(screen, "Backdrop", "Event_Backdrop", {});
  Text(screen, "Label_Chapter", "Epilogue", kChapterAt, 660, 60, Heading(40, kGold));
  Image(screen, "Event_Picture", "Event_Picture", kPictureAt);
  for (int dir = 0; dir < static_cast<int>(std::size(kSpeakers)); ++dir) {
    const SpeechBox speech = BuildSpeechBox(screen, dir, event);
    // The three lists grow together, which keeps one index valid for a speaker's box, text and
    // button.
    event->_messageGroup.push_back(speech.box);
    event->_labelDialogText.push_back(speech.text);
    event->_dialogNextBn.push_back(speech.next);
  }

  event->_preLoading = loader->GetComponent<PreLoading>();
  event->uiEnding = BuildEnding(screen);
  event->audios = music;
  // If the document cannot be loaded the controller gets an empty text and the scene is still
  // built.
  event->eventData = Resources::LoadText(kDialogueDocument).value_or("");
  // Runs last because the labels are looked up by name below the screen and must already exist.
  // "Label_Bn_DialogNext_0" is the caption that CaptionButton names after its button; both
  // captions share text 34.
  TranslateNamed(screen, {{"Label_Chapter", 199},
                          {"Label_SpeakerName_0", 94},
                          {"Label_SpeakerName_1", 200},
                          {"Label_Bn_DialogNext_0", 34},
                          {"Label_Bn_DialogNext_1", 34},
                          {"Label_EndingTitle", 201},
                          {"Label_EndingText", 202}});
}

}  // namespace qm
