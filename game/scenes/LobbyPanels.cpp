/*
 * Builds the lobby's options, pre-lesson and quit panels and its message boxes, connecting each
 * control to the controller that answers it. The panels start parked off to the right and are
 * declared to the back key, so that the key closes them through their own close buttons. In the
 * options panel the controllers are created before the rows, because every row binds its click to
 * one of them. Objects that a controller must change later are either stored in its fields or left
 * to be known by name.
 */
#include "game/scenes/LobbyPanels.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "game/core/LanguageMgr.h"
#include "game/core/PreLessonMgr.h"
#include "game/core/RomanizationMgr.h"
#include "game/core/SoundMgr.h"
#include "game/events/NotificationMgr.h"
#include "game/events/OptionMgr.h"
#include "game/lobby/IntroMgr.h"
#include "game/lobby/ListScroll.h"
#include "game/scenes/LobbyKit.h"
#include "game/scenes/LobbyStagePages.h"
#include "game/scenes/LobbyStyle.h"
#include "game/scenes/SceneKit.h"
#include "game/util/ObjectLink.h"

namespace qm::lobbyscene {
using namespace eng;
using namespace kit;

namespace {

// --- options ---

// The plate and what stands on it, top to bottom (the plate's own units, origin at its
// centre): the title, four switch rows, the romanization hint, the answer timer's row and its
// hint, the two language buttons (under the plate's rule at -138), the two links, the way to
// the backup scene and the build version.
constexpr Vec3 kOptionPlateAt{0, 30};
constexpr float kOptionTitleY = 472, kOptionCloseX = 278, kOptionCloseY = 488;
constexpr float kSwitchTopY = 372, kSwitchSpacing = 96;
constexpr float kRomanizationHintY = 24;
constexpr float kAnswerTimeY = -38, kAnswerTimeHintY = -112;
constexpr float kAnswerTimeValueX = 165;
constexpr float kLanguageCaptionY = -166, kLanguageRowY = -226;
constexpr float kLinkRowY = -318;
constexpr float kBackupY = -414;
constexpr float kVersionY = -494;
constexpr float kPairX = 128;  // the two buttons of a row, left and right of the middle

// One switch row: the caption, and a box whose check mark shows while the switch is on.
template <class T>
SceneObject* SwitchRow(SceneObject* plate, const std::string& name, const Tr& caption, int row,
                       const std::string& markName, T* target, void (T::*flip)()) {
  // Rows are counted from 0 at the top: row 0 is at 372 and row 3 at 372 - 3 * 96 = 84. The
  // romanization hint at 24 sits just below row 3, so a fifth row would land on it.
  const float y = kSwitchTopY - kSwitchSpacing * static_cast<float>(row);
  SceneObject* rowButton = ButtonImage(plate, name, "Lobby_SwitchRow", {0, y});
  Text(rowButton, "Label_" + name, caption, {-60, 0}, 340, 60,
       Strong(36, kInk, Label::Align::Left));
  SceneObject* box = Image(rowButton, "Box_" + markName, "Lobby_CheckBox", {190, 0});
  SceneObject* mark = Image(box, markName, "Icon_CheckMark", {}, kGreen);
  Clicks(rowButton).OnClick(target, flip);
  // Returns the check mark, not the row, because the mark is the part that changes with the
  // setting.
  return mark;
}

SceneObject* OptionButton(SceneObject* plate, const std::string& name, const Tr& caption, Vec3 at,
                          Color tint) {
  return CaptionButton(plate, name, "Lobby_OptionButton", caption, at, Strong(28), tint);
}

// The answer timer's row: the caption, the chosen time at its right end (one of four labels),
// and the hint under it, which says what untimed play gives up.
void AnswerTimeRow(SceneObject* plate, OptionMgr* options) {
  // The whole row is one button: each click calls AnswerTimeChange, and there is no separate
  // control for each choice.
  SceneObject* row = ButtonImage(plate, "Bn_AnswerTime", "Lobby_SwitchRow", {0, kAnswerTimeY});
  Text(row, "Label_Bn_AnswerTime", Tr{243, "Answer time"}, {-85, 0}, 300, 60,
       Fitting(Strong(36, kInk, Label::Align::Left)));
  const Tr choices[] = {{244, "Normal"}, {245, "x1.5"}, {246, "x2"}, {247, "Untimed"}};
  const char* names[] = {"Normal", "OneAndAHalf", "Double", "Untimed"};
  // The loop runs over the controller's array, while the captions and names come from the local
  // ones, so that array may hold at most four entries. The position carries the meaning: 0 is
  // normal, 1 is x1.5, 2 is x2 and 3 is untimed. The labels share one spot and all start hidden,
  // so showing more than one would overlap them.
  for (size_t i = 0; i < options->_answerTimeValues.size(); ++i) {
    options->_answerTimeValues[i] =
        Hidden(Text(row, std::string("Label_AnswerTime_") + names[i], choices[i],
                    {kAnswerTimeValueX, 0}, 170, 56, Fitting(Strong(32, kDeepGold))));
  }
  Clicks(row).OnClick(options, &OptionMgr::AnswerTimeChange);
  // The two hints occupy the same place. The timed one starts visible and the other hidden, and
  // they have to be switched together.
  options->_timedHint =
      Text(plate, "Label_AnswerTimeHint", Tr{249, "Gives each question more time, or none at all."},
           {0, kAnswerTimeHintY}, 560, 50, Body(22, kMutedInk));
  options->_untimedHint = Hidden(
      Text(plate, "Label_UntimedHint",
           Tr{248, "Untimed play has no critical hits,\nso their daily goal cannot advance."},
           {0, kAnswerTimeHintY}, 560, 52, Body(19, kRuby)));
}

void LanguageButtons(SceneObject* plate) {
  Text(plate, "Label_Language", Tr{21, "Language"}, {0, kLanguageCaptionY}, 400, 40,
       Strong(26, kMutedInk));
  // Each language in its own name, whatever the UI language.
  const struct {
    const char* code;
    const char* name;
    float x;
  } languages[] = {{"en", "English", -kPairX}, {"kr", "한국어", kPairX}};
  // The names are plain strings and not Tr entries, so no table id is tied to them.
  for (const auto& language : languages) {
    SceneObject* bn =
        CaptionButton(plate, std::string("Bn_Lang_") + language.code, "Lobby_OptionButton",
                      language.name, {language.x, kLanguageRowY}, Strong(28), kWhite);
    // The component carries the language code; no click action is added in this function.
    bn->AddComponent<BN_ChangeLanguage>()->_code = language.code;
  }
}

// --- pre-lesson ---

SceneObject* BuildLetterCell(SceneObject* panel) {
  // A hidden template with empty labels, handed to PreLessonMgr as _itemBlock.
  SceneObject* cell = Hidden(Image(panel, "PreLessonCell", "Lobby_LetterCell", {}));
  SceneObject* letter = Text(cell, "Label_Letter", "", {0, 16}, 110, 70, Strong(56));
  SceneObject* roman = Text(cell, "Label_LetterRoman", "", {0, -40}, 116, 34, Body(24, kMutedInk));
  // The order matters to whoever reads the links by index: the letter is 0, its romanization 1.
  cell->AddComponent<ObjectLink>()->_object = {letter, roman};
  return cell;
}

// --- message boxes ---

void MessageBox(SceneObject* screen, const char* name, const char* labelName, float y, Color tint) {
  // Starts at x = 1500, far off the screen's right side, with an empty text, so nothing shows
  // until the box is filled and moved in.
  SceneObject* box = Image(screen, name, "Lobby_MessageBox", {1500, y}, tint);
  Text(box, labelName, "", {}, 580, 130, Title(32));
}

}  // namespace

SceneObject* BuildOptionPanel(SceneObject* screen, const LobbyControllers& c) {
  SceneObject* panel = PanelRoot(screen, "Panel_Option", "Lobby_Dim", kDim, kParkedRight);
  SceneObject* plate = Image(panel, "Plate_Option", "Lobby_OptionPlate", kOptionPlateAt);
  Text(plate, "Label_OptionTitle", Tr{3, "Options"}, {0, kOptionTitleY}, 440, 70, Strong(46));
  CloseButton(plate, "Bn_Close_Option", {kOptionCloseX, kOptionCloseY}, panel, kParkedRight,
              *c.backKey, LobbyState::Option);
  // Each controller sits on a node of its own under the panel, so it belongs to the panel and goes
  // with it.
  auto* sound = Node(panel, "SoundMgr")->AddComponent<SoundMgr>();
  auto* romanization = Node(panel, "RomanizationMgr")->AddComponent<RomanizationMgr>();
  auto* options = Node(panel, "OptionMgr")->AddComponent<OptionMgr>();
  Node(panel, "NotificationMgr")->AddComponent<NotificationMgr>();

  // The marks returned for sound, music and the reminder are not kept, so their names are the only
  // handle on them from here on. Only the romanization mark is stored in its controller.
  SwitchRow(plate, "Bn_Sound", Tr{17, "Sound"}, 0, "CheckMarkSound", sound,
            &SoundMgr::VolumeChange);
  SwitchRow(plate, "Bn_Bgm", Tr{18, "Music"}, 1, "CheckMarkBgm", sound, &SoundMgr::BgmChange);
  SwitchRow(plate, "Bn_Notification", Tr{19, "Daily reminder"}, 2, "CheckMarkNoti", options,
            &OptionMgr::NotificationChange);
  romanization->_checkMarkRomanization =
      SwitchRow(plate, "Bn_Romanization", Tr{20, "Romanization"}, 3, "CheckMarkRomanization",
                romanization, &RomanizationMgr::RomanizationOnOff);
  Text(plate, "Label_RomanizationHint", Tr{90, "Shows how a word is read, under the question"},
       {0, kRomanizationHintY}, 540, 40, Body(22, kMutedInk));
  AnswerTimeRow(plate, options);

  LanguageButtons(plate);
  Clicks(OptionButton(plate, "Bn_Mail", Tr{80, "Contact us"}, {-kPairX, kLinkRowY}, kGold))
      .OnClick(options, &OptionMgr::CreditsMailto);
  Clicks(OptionButton(plate, "Bn_MoreGames", Tr{81, "More games"}, {kPairX, kLinkRowY}, kGold))
      .OnClick(options, &OptionMgr::GoMoreGame);
  Clicks(CaptionButton(plate, "Bn_GameDataSave", "Bn_Wide", Tr{91, "Back up or restore"},
                       {0, kBackupY}, Strong(32), kBlue))
      .OnClick(options, &OptionMgr::GoGameDataSave);
  Text(plate, "Label_BuildVersions", "", {0, kVersionY}, 540, 34, Body(22, kMutedInk));
  return panel;
}

PreLessonPanel BuildPreLessonPanel(SceneObject* screen, const LobbyControllers& c,
                                   SceneObject* arrow) {
  SceneObject* panel = PanelRoot(screen, "Panel_PreLesson", "Lobby_PageBackdrop", {}, kParkedRight);
  // The chart sits below the header; it holds five rows of consonants, the vowels' heading
  // and six rows of vowels, more than the page shows at once.
  SceneObject* chart = Node(panel, "Panel_ScrollView_PreLesson", {0, 220});
  // The scroll component sits on the chart's node, so the vowels' heading, a child of that node,
  // moves with it.
  auto* scroll = chart->AddComponent<ListScroll>();
  scroll->_step = 420;
  scroll->_lowestShown = -570;
  SceneObject* heading = Image(chart, "Box_VowelTitle", "Lobby_SectionTitle", {});
  Text(heading, "Label_VowelTitle", Tr{115, "Vowels"}, {}, 560, 60, Title(36));
  // The template hangs on the panel, outside the chart, and so is not part of what scrolls.
  SceneObject* cell = BuildLetterCell(panel);
  // Header and footer are made after the chart, so they lie over the rows that scroll past them.
  SceneObject* header = PageHeader(panel, "PreLesson", Tr{114, "Consonants and vowels"});
  CloseButton(header, "Bn_Close_PreLesson", {300, 0}, panel, kParkedRight, *c.backKey,
              LobbyState::PreLesson);
  ScrollArrows(PageFooter(panel, "PreLesson"), "PreLesson", scroll);
  auto* lesson = Node(panel, "PreLessonMgr")->AddComponent<PreLessonMgr>();
  // The arrow is the caller's object; the lesson only keeps a pointer to it.
  lesson->_firstArrow = arrow;
  lesson->_itemBlock = cell;
  lesson->_vowelTitleBox = heading;
  return {panel, lesson};
}

void BuildPausePanel(SceneObject* screen, const LobbyControllers& c) {
  SceneObject* panel = PanelRoot(screen, "Panel_Pause", "Lobby_Dim", kDim, kParkedRight);
  SceneObject* plate = Image(panel, "Plate_Pause", "Lobby_PausePlate", {0, 0});
  Text(plate, "Label_PauseTitle", Tr{86, "Quit the game?"}, {0, 140}, 500, 70, Strong(46));
  SceneObject* stay = CaptionButton(plate, "Bn_Close_Pause", "Bn_Wide", Tr{120, "Keep playing"},
                                    {0, 10}, Strong(34), kGreen);
  // This is a captioned button and not a CloseButton, so its parts are set one by one: slide the
  // panel back to its parking place, return the state to main, and name the button to the back key
  // as the way out of the Quit state. All three are needed for a click and the back key to agree.
  Slides(stay, panel, kParkedRight);
  Clicks(stay).OnClick(c.backKey, &BackKeyMgr::GameStateChangeMain);
  c.backKey->DeclarePanel(LobbyState::Quit, "Bn_Close_Pause");
  SceneObject* quit =
      CaptionButton(plate, "Bn_Quit", "Bn_Wide", Tr{36, "Quit"}, {0, -120}, Strong(34), kRuby);
  Clicks(quit).OnClick(c.intro, &IntroMgr::GameQuit);
  quit->SetActive(Application::CanQuit());  // a web page cannot close itself
}

// No pointer to a box is kept here, so the object names are how other code can reach them. The
// first two share the height 270 and would cover each other if shown together; the level-up box
// sits 50 lower.
void BuildMessageBoxes(SceneObject* screen) {
  MessageBox(screen, "WarningMessage", "LabelWarningMessage", 270, kRuby);
  MessageBox(screen, "InfoMessage", "LabelInfoMessage", 270, kBlue);
  MessageBox(screen, "InfoMessageLvUp", "LabelInfoLvUpMessage", 220, kGold);
}

}  // namespace qm::lobbyscene
