/*
 * Builds the web backup scene: a main screen with two choices, a form for each, and the boxes that
 * come over them. One GameDataWebMgr, the dialog, is made first and passed to every builder;
 * clicks call its methods, and the inputs, labels and panels it works with are stored in its
 * fields. Everything but the main screen starts hidden. The builders run from the bottom layer to
 * the top, and the translation ids are attached last, by label name, when all the labels exist.
 */
#include "game/scenes/GameDataSaveScene.h"

#include <string>

#include "engine/core/SceneTree.h"
#include "engine/services/Config.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextInput.h"
#include "game/backup/GameDataSaveMgr.h"
#include "game/backup/GameDataWebMgr.h"
#include "game/backup/WebWwwMgr.h"
#include "game/core/PreLoading.h"
#include "game/core/SaveProblemNotice.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/LobbyStyle.h"
#include "game/scenes/SceneKit.h"
#include "game/util/AutoRotateObj.h"

namespace qm {
using namespace eng;
using namespace kit;
using lobbyscene::Body;
using lobbyscene::Strong;
using lobbyscene::Title;

namespace {

constexpr float kLoaderDelay = 0.3f;

// The main screen, top to bottom.
constexpr Vec3 kTitleAt{0, 520};
constexpr Vec3 kIntroAt{0, 370};
// The two cards mirror each other at x -165 and 165. Their icon, caption and note are placed
// relative to the card, so the icon at 60 shows at 100 on the screen.
constexpr float kCardY = 40, kCardX = 165;
constexpr Vec3 kCardIconAt{0, 60};
constexpr Vec3 kCardCaptionAt{0, -80}, kCardNoteAt{0, -130};
constexpr Vec3 kBackAt{0, -420};

// The forms: the plate, its title on the plaque, the close control at its top right corner,
// the fields one under another, then the hint, the message line and the start control.
constexpr Vec3 kFormPlateAt{0, 30};
constexpr Vec3 kFormTitleAt{0, 359};
constexpr Vec3 kFormCloseAt{272, 384};
// Row 0 stands at 200, row 1 at 60 and row 2 at -80, each with its caption 52 higher. A fourth row
// would fall at -220, on top of the hint at -210.
constexpr float kFirstFieldY = 200, kFieldStep = 140, kCaptionAbove = 52;
constexpr float kFieldWidth = 480, kFieldHeight = 80, kInputInset = 8;
constexpr float kHintY = -210, kLogY = -262, kStartY = -340;

// The confirmation's plate and rows.
constexpr Vec3 kConfirmTitleAt{0, 190};
constexpr Vec3 kConfirmTextAt{0, 60}, kConfirmWarningAt{0, -50};
constexpr float kAnswerY = -170, kAnswerX = 130;

constexpr Vec3 kWarningAt{0, 270};
// The box's text is 580 wide, so 34 characters leave about 17 units each at size 28. A larger font
// or a narrower box needs a smaller number here.
constexpr int kWarningLineLength = 34;  // characters of a line of the warning box

constexpr Color kCream = Color::Hex(0xfff3d6);
constexpr Color kLogInk = Color::Hex(0xb3202e);  // the forms' message lines
constexpr Color kGrey = Color::Hex(0xb8b4c8);

// Shown as the hint of both forms. It only tells the rule; changing this text changes no check.
constexpr const char* kIdRule = "2 to 32 letters (a-z, A-Z), digits or _";

// The dialog with the client and the save document on its object.
GameDataWebMgr* BuildControllers(SceneTree& tree) {
  // The loader is built first because the dialog needs its PreLoading component to leave for the
  // lobby scene.
  SceneObject* loader = SceneLoader(tree, "PreLoading_Intro", kIntroSceneName, kLoaderDelay);
  // The warning box names this object as the receiver of the save notices, so a new name here must
  // be repeated there.
  SceneObject* obj = tree.Create("GameDataWebMgr");
  auto* client = obj->AddComponent<WebWwwMgr>();
  // The server's address and the shared key are read from the configuration when the scene is
  // built, so another server needs no change in the code.
  client->SetBaseUrl(Config::Get("backup.base_url"));
  client->secretKey = Config::Get("backup.shared_key");
  obj->AddComponent<GameDataSaveMgr>();
  auto* dialog = obj->AddComponent<GameDataWebMgr>();
  dialog->_preLoading = loader->GetComponent<PreLoading>();
  return dialog;
}

// --- the main screen ---

SceneObject* ChoiceCard(SceneObject* screen, const std::string& name, float x, const char* icon,
                        const char* caption, const char* note) {
  // `name` also names the card's children: "Bn_ShowPanelDataSave" gives
  // "Label_Bn_ShowPanelDataSave" and "Label_Note_Bn_ShowPanelDataSave". The translation list finds
  // the texts by these names. The click is left to the caller, as each card opens a different
  // form.
  SceneObject* card = ButtonImage(screen, name, "Backup_ChoiceCard", {x, kCardY});
  Image(card, "Icon_" + name, icon, kCardIconAt);
  Text(card, "Label_" + name, caption, kCardCaptionAt, 250, 56, Strong(40, lobbyscene::kInk));
  Text(card, "Label_Note_" + name, note, kCardNoteAt, 240, 60, Body(22, lobbyscene::kMutedInk));
  return card;
}

void BuildMainScreen(SceneObject* screen, GameDataWebMgr* dialog) {
  Image(screen, "Backdrop", "Backup_Backdrop", {});
  SceneObject* banner = Image(screen, "TitleBanner", "Backup_TitleBanner", kTitleAt);
  Text(banner, "Label_Title", "Web Backup", {0, 4}, 440, 70, Title(46, kCream));
  Text(screen, "Label_Intro",
       "Keep your progress safe on the backup server\nunder an id and a password of your own,\n"
       "and bring it back on this or any other device.",
       kIntroAt, 640, 120, Title(26, kCream));
  SceneObject* save = ChoiceCard(screen, "Bn_ShowPanelDataSave", -kCardX, "Icon_BackupSave",
                                 "Save", "Upload your progress");
  Clicks(save).OnClick(dialog, &GameDataWebMgr::ShowPanelDataSave);
  SceneObject* load = ChoiceCard(screen, "Bn_ShowPanelDataLoad", kCardX, "Icon_BackupLoad",
                                 "Restore", "Bring a save back");
  Clicks(load).OnClick(dialog, &GameDataWebMgr::ShowPanelDataLoad);
  SceneObject* back = CaptionButton(screen, "Bn_GoLobby", "Bn_Wide", "Back to the lobby", kBackAt,
                                    Strong(34), lobbyscene::kGold);
  Clicks(back).OnClick(dialog, &GameDataWebMgr::GoLobby);
}

// --- the forms ---

struct Form {
  // The two levels of a form: the panel is the full dimmed layer that the dialog shows and hides,
  // the plate is the parent for everything placed on the form.
  SceneObject* panel;
  SceneObject* plate;
};

// Makes the part both forms share and leaves it hidden. The close control calls the method passed
// in, so each form closes only itself. The caller still has to store the panel in the dialog, or
// the form could not be shown.
Form FormPanel(SceneObject* screen, const std::string& name, const std::string& title,
               const std::string& closeName, GameDataWebMgr* dialog,
               void (GameDataWebMgr::*close)()) {
  SceneObject* panel = Image(screen, name, "Lobby_Dim", {}, lobbyscene::kDim);
  SceneObject* plate = Image(panel, "Plate_" + name, "Backup_FormPlate", kFormPlateAt);
  Text(plate, "Label_Title_" + name, title, kFormTitleAt, 440, 64, Strong(42));
  Clicks(ButtonImage(plate, closeName, "Bn_Close", kFormCloseAt)).OnClick(dialog, close);
  Hidden(panel);
  return {panel, plate};
}

// Field `row` of a form (0 at the top): the caption above a writing slot with the input in it.
TextInput* Field(SceneObject* plate, int row, const std::string& name, const std::string& caption,
                 bool password) {
  const float y = kFirstFieldY - kFieldStep * static_cast<float>(row);
  constexpr float kCaptionWidth = 300;  // left-aligned with the slot, a little inside it
  // Positions are centres, so the caption's x is -240 + 150 + 12 = -78. Its left edge then falls
  // at -228, 12 inside the slot's left edge at -240.
  Text(plate, "Label_Caption_" + name, caption,
       {-kFieldWidth / 2 + kCaptionWidth / 2 + 12, y + kCaptionAbove}, kCaptionWidth, 40,
       Strong(26, lobbyscene::kInk, Label::Align::Left));
  SceneObject* slot = Image(plate, "Field_" + name, "Backup_InputField", {0, y});
  // The input is inset by 8 on each side of the slot, which makes it 464 by 64 and keeps the
  // writing off the slot's border.
  SceneObject* box = Box(slot, name, {}, kFieldWidth - 2 * kInputInset, kFieldHeight - 2 * kInputInset);
  auto* input = box->AddComponent<TextInput>();
  // One flag decides both the password mode of the input and the placeholder, so the two cannot
  // disagree.
  input->_isPassword = password;
  input->_placeholder = password ? "password" : "your id";
  return input;
}

// Adds the hint, the message line and the start control at heights fixed for both forms. The
// message line starts empty and is returned for the caller to store, since the dialog writes to a
// different one for each form.
Label* FormFooter(SceneObject* plate, const std::string& logName, const std::string& startName,
                  const std::string& start, GameDataWebMgr* dialog, void (GameDataWebMgr::*go)()) {
  // The hint takes its name from the message line, which keeps the names of the two forms apart:
  // "Label_Hint_Label_SaveLog" and "Label_Hint_Label_LoadLog".
  Text(plate, "Label_Hint_" + logName, kIdRule, {0, kHintY}, 560, 36,
       Body(22, lobbyscene::kMutedInk));
  SceneObject* log = Text(plate, logName, "", {0, kLogY}, 580, 40, Strong(26, kLogInk));
  SceneObject* button = CaptionButton(plate, startName, "Bn_Wide", start, {0, kStartY},
                                      Strong(36), lobbyscene::kGreen);
  Clicks(button).OnClick(dialog, go);
  return log->GetComponent<Label>();
}

// Fills all three field rows. The password and its repetition are separate inputs in the dialog,
// which needs both to compare them.
void BuildSaveForm(SceneObject* screen, GameDataWebMgr* dialog) {
  const Form form = FormPanel(screen, "Panel_DataSave", "Save progress", "Bn_HidePanelDataSave",
                              dialog, &GameDataWebMgr::HidePanelDataSave);
  dialog->_inputSaveId = Field(form.plate, 0, "Input_SaveId", "Id", false);
  dialog->_inputSavePw = Field(form.plate, 1, "Input_SavePw", "Password", true);
  dialog->_inputSavePwAgain = Field(form.plate, 2, "Input_SavePwAgain", "Password again", true);
  dialog->_logSaveText = FormFooter(form.plate, "Label_SaveLog", "Bn_StartSave", "Save", dialog,
                                    &GameDataWebMgr::StartUserDataSave);
  dialog->_panelDataSave = form.panel;
}

void BuildLoadForm(SceneObject* screen, GameDataWebMgr* dialog) {
  const Form form = FormPanel(screen, "Panel_DataLoad", "Restore progress",
                              "Bn_HidePanelDataLoad", dialog, &GameDataWebMgr::HidePanelDataLoad);
  dialog->_inputLoadId = Field(form.plate, 0, "Input_LoadId", "Id", false);
  dialog->_inputLoadPw = Field(form.plate, 1, "Input_LoadPw", "Password", true);
  // Takes the place of the third field: 200 - 2 * 140 - 20 = -100. With a height of 90 it spans
  // -145 to -55 and so stays clear of the hint below.
  Text(form.plate, "Label_LoadNote",
       "A restored save replaces the progress\non this device. A save can be restored once.",
       {0, kFirstFieldY - 2 * kFieldStep - 20}, 520, 90, Body(24, lobbyscene::kMutedInk));
  dialog->_logLoadText = FormFooter(form.plate, "Label_LoadLog", "Bn_StartLoad", "Restore",
                                    dialog, &GameDataWebMgr::StartUserDataLoad);
  dialog->_panelDataLoad = form.panel;
}

// --- what comes over the forms ---

void BuildConfirmation(SceneObject* screen, GameDataWebMgr* dialog) {
  // A panel of its own, not a part of the load form, so it can come up over that form and go away
  // again without closing it.
  SceneObject* panel = Image(screen, "Panel_ReadHeaderInfo", "Lobby_Dim", {}, lobbyscene::kDim);
  SceneObject* plate = Image(panel, "Plate_ReadHeaderInfo", "Backup_ConfirmPlate", {});
  Text(plate, "Label_Title_ReadHeaderInfo", "Restore this save?", kConfirmTitleAt, 480, 64,
       Strong(40));
  // Left empty for the dialog to describe the save that was found; the question and the warning
  // around it are fixed texts.
  SceneObject* text = Text(plate, "Label_LoadHeader", "", kConfirmTextAt, 500, 100, Strong(30));
  Text(plate, "Label_ReadHeaderWarning", "It replaces the progress on this device.",
       kConfirmWarningAt, 500, 70, Body(24, lobbyscene::kMutedInk));
  SceneObject* ok = CaptionButton(plate, "Bn_OkReadData", "Bn_Half", "Restore",
                                  {-kAnswerX, kAnswerY}, Strong(32), lobbyscene::kGreen);
  Clicks(ok).OnClick(dialog, &GameDataWebMgr::OkReadData);
  SceneObject* cancel = CaptionButton(plate, "Bn_CancelReadData", "Bn_Half", "Cancel",
                                      {kAnswerX, kAnswerY}, Strong(32), kGrey);
  Clicks(cancel).OnClick(dialog, &GameDataWebMgr::CancelReadData);
  dialog->_loadHeaderText = text->GetComponent<Label>();
  // The field gets the panel and not the plate, so the dim goes away together with the question.
  dialog->_panelReadHeaderInfo = Hidden(panel);
}

void BuildMessageBox(SceneObject* screen, GameDataWebMgr* dialog) {
  // The box is itself the panel, with no dimmed layer behind it, and hangs on the screen, so a
  // message can appear whichever form is open or when none is.
  SceneObject* box = Image(screen, "Panel_Message", "Lobby_MessageBox", {}, lobbyscene::kGold);
  SceneObject* text = Text(box, "Label_MessageBox", "", {}, 580, 130, Title(32));
  dialog->_messageBoxText = text->GetComponent<Label>();
  dialog->_panelMessage = Hidden(box);
}

// The store's notices about the saved data, above the middle as in the lobby.
void BuildWarningBox(SceneTree& tree, SceneObject* screen, GameDataWebMgr* dialog) {
  // Stands at 270, apart from the message box in the middle, so that a notice about the saved data
  // and an ordinary message can be read at the same time.
  SceneObject* box = Image(screen, "WarningMessage", "Lobby_MessageBox", kWarningAt,
                           lobbyscene::kRuby);
  SceneObject* text = Text(box, "LabelWarningMessage", "", {}, 580, 130, Title(28));
  dialog->_warningText = text->GetComponent<Label>();
  dialog->_panelWarning = Hidden(box);
  // Notices go to the dialog's object by name, already broken into lines that fit the box; the
  // dialog then shows them through the two fields set above.
  SaveProblemNotice::ToReceiver(tree, "GameDataWebMgr", kWarningLineLength);
}

void BuildWaitingOverlay(SceneObject* screen, GameDataWebMgr* dialog) {
  // Built last, so its dim lies over the forms, the confirmation and both boxes while a request is
  // under way.
  SceneObject* panel = Image(screen, "Panel_Loading", "Lobby_Dim", {}, lobbyscene::kDim);
  Image(panel, "Loading_Spinner", "Loading_Spinner", {0, 110}, lobbyscene::kGold)
      ->AddComponent<AutoRotateObj>();
  SceneObject* strip = Image(panel, "Strip_Loading", "Panel_Warning", {});
  Text(strip, "Label_Loading", "Talking to the backup server...", {}, 520, 50, Title(30, kCream));
  dialog->_panelLoading = Hidden(panel);
}

}  // namespace

// The order of the builders is the order of the layers: a box built earlier would be covered by
// the forms. The dialog must exist before any of them, as they all write to its fields.
void BuildGameDataSaveScene(SceneTree& tree) {
  LongLivedObjects(tree);
  GameDataWebMgr* dialog = BuildControllers(tree);
  SceneObject* screen = ScreenRoot(tree, "UIRoot");
  BuildMainScreen(screen, dialog);
  BuildSaveForm(screen, dialog);
  BuildLoadForm(screen, dialog);
  BuildConfirmation(screen, dialog);
  BuildMessageBox(screen, dialog);
  BuildWarningBox(tree, screen, dialog);
  BuildWaitingOverlay(screen, dialog);
  // Pairs label names with translation ids. The names are mostly put together by the helpers
  // above, so renaming a control or a panel means changing its entry here too. Equal texts share
  // an id: 187 serves the restore card, the form's start control and the confirmation's answer.
  // The message lines, the save's description and the two boxes are left out because they start
  // empty and get their text while the scene runs.
  TranslateNamed(screen, {{"Label_Title", 184},
                          {"Label_Intro", 185},
                          {"Label_Bn_ShowPanelDataSave", 72},
                          {"Label_Note_Bn_ShowPanelDataSave", 186},
                          {"Label_Bn_ShowPanelDataLoad", 187},
                          {"Label_Note_Bn_ShowPanelDataLoad", 188},
                          {"Label_Bn_GoLobby", 189},
                          {"Label_Title_Panel_DataSave", 190},
                          {"Label_Caption_Input_SaveId", 191},
                          {"Label_Caption_Input_SavePw", 75},
                          {"Label_Caption_Input_SavePwAgain", 192},
                          {"Label_Hint_Label_SaveLog", 193},
                          {"Label_Bn_StartSave", 72},
                          {"Label_Title_Panel_DataLoad", 194},
                          {"Label_Caption_Input_LoadId", 191},
                          {"Label_Caption_Input_LoadPw", 75},
                          {"Label_Hint_Label_LoadLog", 193},
                          {"Label_LoadNote", 195},
                          {"Label_Bn_StartLoad", 187},
                          {"Label_Title_ReadHeaderInfo", 196},
                          {"Label_ReadHeaderWarning", 197},
                          {"Label_Bn_OkReadData", 187},
                          {"Label_Bn_CancelReadData", 30},
                          {"Label_Loading", 198}});
}

}  // namespace qm
