#include "game/scenes/LobbyPanels.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "game/core/PreLessonMgr.h"
#include "game/core/RomanizationMgr.h"
#include "game/core/SoundMgr.h"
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

// One switch row: the caption, and a box whose check mark shows while the switch is on.
template <class T>
SceneObject* SwitchRow(SceneObject* plate, const std::string& name, const std::string& caption,
                       float y, const std::string& markName, T* target, void (T::*flip)()) {
  SceneObject* row = ButtonImage(plate, name, "Lobby_SwitchRow", {0, y});
  Text(row, "Label_" + name, caption, {-60, 0}, 340, 60, Strong(36, kInk, Label::Align::Left));
  SceneObject* box = Image(row, "Box_" + markName, "Lobby_CheckBox", {190, 0});
  SceneObject* mark = Image(box, markName, "Icon_CheckMark", {}, kGreen);
  Clicks(row).OnClick(target, flip);
  return mark;
}

// --- pre-lesson ---

SceneObject* BuildLetterCell(SceneObject* panel) {
  SceneObject* cell = Hidden(Image(panel, "PreLessonCell", "Lobby_LetterCell", {}));
  SceneObject* letter = Text(cell, "Label_Letter", "", {0, 16}, 110, 70, Strong(56));
  SceneObject* roman = Text(cell, "Label_LetterRoman", "", {0, -40}, 116, 34, Body(24, kMutedInk));
  cell->AddComponent<ObjectLink>()->_object = {letter, roman};
  return cell;
}

// --- message boxes ---

void MessageBox(SceneObject* screen, const char* name, const char* labelName, float y, Color tint) {
  SceneObject* box = Image(screen, name, "Lobby_MessageBox", {1500, y}, tint);
  Text(box, labelName, "", {}, 580, 130, Title(32));
}

}  // namespace

SceneObject* BuildOptionPanel(SceneObject* screen, const LobbyControllers& c) {
  SceneObject* panel = PanelRoot(screen, "Panel_Option", "Lobby_Dim", kDim, kParkedRight);
  SceneObject* plate = Image(panel, "Plate_Option", "Lobby_OptionPlate", {0, 40});
  Text(plate, "Label_OptionTitle", "Options", {0, 250}, 440, 70, Strong(46));
  CloseButton(plate, "Bn_Close_Option", {255, 265}, panel, kParkedRight, *c.backKey,
              LobbyState::Option);
  auto* sound = Node(panel, "SoundMgr")->AddComponent<SoundMgr>();
  auto* romanization = Node(panel, "RomanizationMgr")->AddComponent<RomanizationMgr>();
  SwitchRow(plate, "Bn_Sound", "Sound", 110, "CheckMarkSound", sound, &SoundMgr::VolumeChange);
  SwitchRow(plate, "Bn_Bgm", "Music", -20, "CheckMarkBgm", sound, &SoundMgr::BgmChange);
  romanization->_checkMarkRomanization =
      SwitchRow(plate, "Bn_Romanization", "Romanization", -150, "CheckMarkRomanization",
                romanization, &RomanizationMgr::RomanizationOnOff);
  Text(plate, "Label_RomanizationHint", "Shows how a word is read, under the question", {0, -235},
       520, 40, Body(22, kMutedInk));
  return panel;
}

PreLessonPanel BuildPreLessonPanel(SceneObject* screen, const LobbyControllers& c,
                                   SceneObject* arrow) {
  SceneObject* panel = PanelRoot(screen, "Panel_PreLesson", "Lobby_PageBackdrop", {}, kParkedRight);
  // The chart sits below the header; it holds five rows of consonants, the vowels' heading
  // and six rows of vowels, more than the page shows at once.
  SceneObject* chart = Node(panel, "Panel_ScrollView_PreLesson", {0, 220});
  auto* scroll = chart->AddComponent<ListScroll>();
  scroll->_step = 420;
  scroll->_lowestShown = -570;
  SceneObject* heading = Image(chart, "Box_VowelTitle", "Lobby_SectionTitle", {});
  Text(heading, "Label_VowelTitle", "Vowels", {}, 560, 60, Title(36));
  SceneObject* cell = BuildLetterCell(panel);
  SceneObject* header = PageHeader(panel, "PreLesson", "Consonants and vowels");
  CloseButton(header, "Bn_Close_PreLesson", {300, 0}, panel, kParkedRight, *c.backKey,
              LobbyState::PreLesson);
  ScrollArrows(PageFooter(panel, "PreLesson"), "PreLesson", scroll);
  auto* lesson = Node(panel, "PreLessonMgr")->AddComponent<PreLessonMgr>();
  lesson->_firstArrow = arrow;
  lesson->_itemBlock = cell;
  lesson->_vowelTitleBox = heading;
  return {panel, lesson};
}

void BuildPausePanel(SceneObject* screen, const LobbyControllers& c) {
  SceneObject* panel = PanelRoot(screen, "Panel_Pause", "Lobby_Dim", kDim, kParkedRight);
  SceneObject* plate = Image(panel, "Plate_Pause", "Lobby_PausePlate", {0, 0});
  Text(plate, "Label_PauseTitle", "Quit the game?", {0, 140}, 500, 70, Strong(46));
  SceneObject* stay = CaptionButton(plate, "Bn_Close_Pause", "Bn_Wide", "Keep playing", {0, 10},
                                    Strong(34), kGreen);
  Slides(stay, panel, kParkedRight);
  Clicks(stay).OnClick(c.backKey, &BackKeyMgr::GameStateChangeMain);
  c.backKey->DeclarePanel(LobbyState::Quit, "Bn_Close_Pause");
  SceneObject* quit =
      CaptionButton(plate, "Bn_Quit", "Bn_Wide", "Quit", {0, -120}, Strong(34), kRuby);
  Clicks(quit).OnClick(c.intro, &IntroMgr::GameQuit);
}

void BuildMessageBoxes(SceneObject* screen) {
  MessageBox(screen, "WarningMessage", "LabelWarningMessage", 270, kRuby);
  MessageBox(screen, "InfoMessage", "LabelInfoMessage", 270, kBlue);
  MessageBox(screen, "InfoMessageLvUp", "LabelInfoLvUpMessage", 220, kGold);
}

}  // namespace qm::lobbyscene
