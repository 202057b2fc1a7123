/*
 * Builds the lobby's game service screens: a panel of controls, the sign-in form, leaderboards,
 * achievements, saved games and the offer to restore a cloud save. One GpgsMgr, on its own object
 * in the tree, handles the clicks of them all and holds the labels, fields and panels it has to
 * change. BuildGameService creates it, lets the configuration replace its ids, then builds the
 * popups from back to front and declares them to the back key. Popups and their close buttons are
 * matched by name, so the naming pattern is part of the wiring.
 */
#include "game/scenes/LobbyGameService.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/services/Config.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextInput.h"
#include "game/lobby/BackKeyMgr.h"
#include "game/lobby/GpgsMgr.h"
#include "game/lobby/IntroMgr.h"
#include "game/scenes/LobbyKit.h"
#include "game/scenes/LobbyStyle.h"
#include "game/scenes/SceneKit.h"

namespace qm::lobbyscene {
using namespace eng;
using namespace kit;

namespace {

// --- the panel of the service's controls ---
constexpr Vec3 kPlateAt{0, 20};
constexpr Vec3 kTitleAt{0, 430};
constexpr Vec3 kCloseAt{262, 440};
constexpr Vec3 kAccountAt{0, 338};
// Seven controls fit from here: 262 for the first, then 108 lower each time, down to -386 for the
// last.
constexpr float kFirstControlY = 262, kControlStep = 108;

// --- sign-in: the backup's form ---
constexpr Vec3 kFormTitleAt{0, 358};
constexpr Vec3 kFormCloseAt{262, 372};
constexpr Vec3 kFormHintAt{0, 250};
// The two fields land at y = 120 and -30, their captions 62 higher at 182 and 32, which leaves the
// message line at -130 below both.
constexpr float kFirstFieldY = 120, kFieldStep = 150, kCaptionAbove = 62;
constexpr float kFieldWidth = 480, kFieldHeight = 80, kInputInset = 12;
constexpr Vec3 kFormLogAt{0, -130};
constexpr Vec3 kSignInAt{0, -215}, kCreateAt{0, -325};

// --- the lists ---
constexpr float kTabY = 340, kTabStep = 130, kTabWidth = 110, kTabHeight = 64;
constexpr Vec3 kBoardTitleAt{0, 268};
// Row r stands at 206 - 50 * r, so the tenth is at -244. An eleventh, at -294, would run into the
// player's own line at -322, as lines are 44 high.
constexpr float kFirstRowY = 206, kRowStep = 50;
constexpr float kRankX = -220, kNameX = -30, kScoreX = 200;
constexpr Vec3 kOwnAt{0, -322}, kListStatusAt{0, -380};
constexpr float kFirstGoalY = 250, kGoalStep = 140;
constexpr float kFirstSaveY = 250, kSaveStep = 134;

// --- the restore offer ---
constexpr Vec3 kOfferTextAt{0, 80};
constexpr Vec3 kRestoreAt{-130, -170}, kCancelAt{130, -170};

// Indexed like GpgsMgr::kAchievementTargets. The stage counts are spelled out in these texts, so a
// changed target needs its caption changed here too.
const Tr kAchievementNames[GpgsMgr::kAchievementCount] = {{215, "Clear 1 stage"},
                                                          {216, "Clear 5 stages"},
                                                          {217, "Clear 10 stages"},
                                                          {218, "Clear 50 stages"},
                                                          {219, "Clear 100 stages"}};

// The panel is what the controller keeps in order to open and close the popup; the plate is the
// parent for the popup's contents.
struct Dialog {
  SceneObject* panel;
  SceneObject* plate;
};

// A full-screen dimmed popup parked right, its plate, title and round close control.
Dialog Popup(SceneObject* screen, const std::string& suffix, const std::string& plateSprite,
             const Tr& title, Vec3 titleAt, Vec3 closeAt, GpgsMgr* mgr, void (GpgsMgr::*close)()) {
  SceneObject* panel = PanelRoot(screen, "Panel_" + suffix, "Lobby_Dim", kDim, kParkedRight);
  SceneObject* plate = Image(panel, "Plate_" + suffix, plateSprite, kPlateAt);
  Text(plate, "Label_Title_" + suffix, title, titleAt, 460, 60, Title(40));
  // The back key is later told this same name, "Bn_Close_" plus the popup's suffix. With a
  // different name here it would not find the button.
  const std::string closeName = "Bn_Close_" + suffix;
  Clicks(ButtonImage(plate, closeName, "Bn_Close", closeAt)).OnClick(mgr, close);
  return {panel, plate};
}

// Makes an empty one-line label and returns it, so that the caller can store it with the
// controller, which supplies the text.
Label* Line(SceneObject* parent, const std::string& name, Vec3 at, float width, TextStyle style) {
  return Text(parent, name, "", at, width, 44, style)->GetComponent<Label>();
}

// Builds one row of the form: caption, field picture, and inside the picture the input box, which
// bears the plain name passed in.
TextInput* Field(SceneObject* plate, int row, const std::string& name, const Tr& caption,
                 bool password) {
  const float y = kFirstFieldY - kFieldStep * static_cast<float>(row);
  // The caption is centred at -240 + 162 = -78 and 300 wide, so its left edge is at -228, level
  // with the input box, which starts 12 inside the field's edge at -240.
  Text(plate, "Label_Caption_" + name, caption, {-kFieldWidth / 2 + 162, y + kCaptionAbove}, 300,
       40, Strong(26, kInk, Label::Align::Left));
  SceneObject* slot = Image(plate, "Field_" + name, "Backup_InputField", {0, y});
  // The inset is taken off on both sides: the 480 by 80 picture holds an input box of 456 by 56.
  SceneObject* box =
      Box(slot, name, {}, kFieldWidth - 2 * kInputInset, kFieldHeight - 2 * kInputInset);
  auto* input = box->AddComponent<TextInput>();
  input->_isPassword = password;
  input->_characterLimit = 32;
  // Unlike the caption, the placeholder is a plain string with no text number, so it is not
  // translated here.
  input->_placeholder = password ? "password" : "your id";
  return input;
}

void BuildHub(SceneObject* screen, SceneObject* menu, GpgsMgr* mgr) {
  SceneObject* open = FeatureButton(menu, "Bn_Open_GameService", "Bn_GameService",
                                    Tr{204, "Service"}, FeatureSlot::GameService);
  Clicks(open).OnClick(mgr, &GpgsMgr::OpenHub);
  const Dialog hub = Popup(screen, GpgsMgr::kHubPopup, "Lobby_TallPlate", Tr{205, "Game service"},
                           kTitleAt, kCloseAt, mgr, &GpgsMgr::CloseHub);
  mgr->_panelHub = hub.panel;
  mgr->_hubAccount =
      Line(hub.plate, "Label_ServiceAccount", kAccountAt, 520, Strong(28, kDeepGold));
  struct Control {
    const char* name;
    Tr caption;
    void (GpgsMgr::*method)();
    Color tint;
  };
  // One entry makes one button, from top to bottom in this order. An eighth entry would land at y
  // = -494, so it would need a smaller kControlStep.
  const Control controls[] = {
      {"Bn_SignIn", {206, "Sign in"}, &GpgsMgr::SignIn, kGreen},
      {"Bn_SignOut", {207, "Sign out"}, &GpgsMgr::SignOut, kMutedInk},
      {"Bn_Leaderboard", {208, "Leaderboards"}, &GpgsMgr::ShowLeaderboardUI, kBlue},
      {"Bn_Achievements", {209, "Achievements"}, &GpgsMgr::ShowAchievementUI, kBlue},
      {"Bn_SaveToCloud", {210, "Save to cloud"}, &GpgsMgr::SaveToCloud, kGreen},
      {"Bn_LoadFromCloud", {211, "Load from cloud"}, &GpgsMgr::LoadFromCloud, kGreen},
      {"Bn_SavedGames", {212, "Saved games"}, &GpgsMgr::ShowSavedGameSelectUI, kBlue},
  };
  float y = kFirstControlY;
  for (const Control& control : controls) {
    SceneObject* bn = CaptionButton(hub.plate, control.name, "Bn_Wide", control.caption, {0, y},
                                    Title(34), control.tint);
    Clicks(bn).OnClick(mgr, control.method);
    y -= kControlStep;
  }
}

// One form serves two actions: signing in and creating an account share the id field, the password
// field and the message line, and differ in the method their button calls.
void BuildSignIn(SceneObject* screen, GpgsMgr* mgr) {
  const Dialog form = Popup(screen, GpgsMgr::kSignInPopup, "Backup_FormPlate", Tr{206, "Sign in"},
                            kFormTitleAt, kFormCloseAt, mgr, &GpgsMgr::CloseSignIn);
  mgr->_panelSignIn = form.panel;
  Text(form.plate, "Label_Hint_ServiceSignIn",
       Tr{213, "Your web backup id and password, or a new account."}, kFormHintAt, 560, 36,
       Body(22, kMutedInk));
  mgr->_inputId = Field(form.plate, 0, "Input_ServiceId", Tr{191, "Id"}, false);
  mgr->_inputPw = Field(form.plate, 1, "Input_ServicePw", Tr{75, "Password"}, true);
  mgr->_signInLog = Line(form.plate, "Label_ServiceSignInLog", kFormLogAt, 580, Strong(26, kRuby));
  Clicks(CaptionButton(form.plate, "Bn_ServiceSignIn", "Bn_Wide", Tr{206, "Sign in"}, kSignInAt,
                       Strong(36), kGreen))
      .OnClick(mgr, &GpgsMgr::SubmitSignIn);
  Clicks(CaptionButton(form.plate, "Bn_ServiceCreate", "Bn_Wide", Tr{214, "Create account"},
                       kCreateAt, Strong(34), kBlue))
      .OnClick(mgr, &GpgsMgr::SubmitCreateAccount);
}

void BuildLeaderboard(SceneObject* screen, GpgsMgr* mgr) {
  const Dialog board =
      Popup(screen, GpgsMgr::kBoardPopup, "Lobby_TallPlate", Tr{208, "Leaderboards"}, kTitleAt,
            kCloseAt, mgr, &GpgsMgr::CloseLeaderboard);
  mgr->_panelLeaderboard = board.panel;
  mgr->_boardTitle = Line(board.plate, "Label_BoardTitle", kBoardTitleAt, 520, Strong(30, kInk));
  for (int b = 0; b < GpgsMgr::kBoardCount; ++b) {
    // Subtracting 1.5 centres four tabs: they stand at -195, -65, 65 and 195, with gaps of 20
    // between widths of 110. Another number of boards needs another offset, and more letters than
    // "ABCD" offers, since b indexes that string.
    const float x = (static_cast<float>(b) - 1.5f) * kTabStep;
    // A tab has no picture: the Button sits on a bare box, and the letter, as large as the box, is
    // all that shows.
    SceneObject* tab =
        Box(board.plate, "Bn_Board_" + std::to_string(b), {x, kTabY}, kTabWidth, kTabHeight);
    tab->AddComponent<Button>();
    Text(tab, "Label_Board_" + std::to_string(b), std::string(1, "ABCD"[b]), {}, kTabWidth,
         kTabHeight, Strong(40, kDeepGold));
    Clicks(tab).OnClick(mgr, &GpgsMgr::ShowBoard, b);
  }
  for (int row = 0; row < GpgsMgr::kBoardRows; ++row) {
    const float y = kFirstRowY - kRowStep * static_cast<float>(row);
    const std::string n = std::to_string(row);
    // Rows are added from the top, so a row's index in _boardRows is its place on the board. The
    // three labels go in as rank, name and score, and that order has to match the entry's fields.
    mgr->_boardRows.push_back(
        {Line(board.plate, "Label_BoardRank_" + n, {kRankX, y}, 80, Strong(28, kDeepGold)),
         Line(board.plate, "Label_BoardName_" + n, {kNameX, y}, 300,
              Strong(28, kInk, Label::Align::Left)),
         Line(board.plate, "Label_BoardScore_" + n, {kScoreX, y}, 140,
              Strong(28, kInk, Label::Align::Right))});
  }
  mgr->_boardOwn = Line(board.plate, "Label_BoardOwn", kOwnAt, 520, Strong(28, kDeepGold));
  mgr->_boardStatus =
      Line(board.plate, "Label_BoardStatus", kListStatusAt, 520, Body(24, kMutedInk));
}

void BuildAchievements(SceneObject* screen, GpgsMgr* mgr) {
  const Dialog list =
      Popup(screen, GpgsMgr::kAchievementPopup, "Lobby_TallPlate", Tr{209, "Achievements"},
            kTitleAt, kCloseAt, mgr, &GpgsMgr::CloseAchievements);
  mgr->_panelAchievements = list.panel;
  for (int i = 0; i < GpgsMgr::kAchievementCount; ++i) {
    const std::string n = std::to_string(i);
    SceneObject* row = Image(list.plate, "Row_Achievement_" + n, "Lobby_GoalRow",
                             {0, kFirstGoalY - kGoalStep * static_cast<float>(i)});
    Text(row, "Label_AchievementName_" + n, kAchievementNames[i], {0, 0}, 300, 50,
         Strong(30, kInk, Label::Align::Left));
    // The entry's first label reference is left empty, because the name written above does not
    // change. Code that walks _achievementRows must not expect a label there; the second reference
    // is the progress.
    mgr->_achievementRows.push_back({CompRef<Label>(), Line(row, "Label_AchievementProgress_" + n,
                                                            {190, 0}, 150, Strong(30, kDeepGold))});
  }
  mgr->_achievementsStatus =
      Line(list.plate, "Label_AchievementsStatus", kListStatusAt, 520, Body(24, kMutedInk));
}

// Makes a fixed number of rows, all hidden at first. The same i is bound to selecting and deleting
// and is the index in both _savedGameTexts and _savedGameRows, so the two lists must be filled
// together.
void BuildSavedGames(SceneObject* screen, GpgsMgr* mgr) {
  const Dialog picker =
      Popup(screen, GpgsMgr::kPickerPopup, "Lobby_TallPlate", Tr{220, GpgsMgr::kPickerTitle},
            kTitleAt, kCloseAt, mgr, &GpgsMgr::CloseSavedGames);
  mgr->_panelSavedGames = picker.panel;
  for (int i = 0; i < GpgsMgr::kSavedGamesShown; ++i) {
    const std::string n = std::to_string(i);
    SceneObject* row = Image(picker.plate, "SavedGame_" + n, "Lobby_ShopRow",
                             {0, kFirstSaveY - kSaveStep * static_cast<float>(i)});
    row->AddComponent<Button>();
    Clicks(row).OnClick(mgr, &GpgsMgr::SelectSavedGame, i);
    mgr->_savedGameTexts.push_back(Text(row, "Label_SavedGame_" + n, "", {20, 0}, 360, 90,
                                        Strong(22, kInk, Label::Align::Left))
                                       ->GetComponent<Label>());
    // The delete button is a child of a row that is itself a button, placed at its right end,
    // beyond the text, which ends at 20 + 180 = 200.
    Clicks(ButtonImage(row, "Bn_DeleteSavedGame_" + n, "Bn_Close", {226, 0}))
        .OnClick(mgr, &GpgsMgr::DeleteSavedGame, i);
    mgr->_savedGameRows.push_back(Hidden(row));
  }
  mgr->_savedGamesStatus =
      Line(picker.plate, "Label_SavedGamesStatus", kListStatusAt, 520, Body(24, kMutedInk));
}

// Built without Popup, because here a Cancel button takes the place of the round close control.
void BuildCloudRestore(SceneObject* screen, GpgsMgr* mgr) {
  SceneObject* panel = PanelRoot(screen, "Panel_CloudRestore", "Lobby_Dim", kDim, kParkedRight);
  SceneObject* plate = Image(panel, "Plate_CloudRestore", "Backup_ConfirmPlate", {0, 0});
  Text(plate, "Label_Title_CloudRestore", Tr{221, "Cloud save"}, {0, 200}, 460, 60, Title(40));
  mgr->_cloudRestoreText =
      Text(plate, "Label_CloudRestore", "", kOfferTextAt, 500, 200, Body(28, kInk))
          ->GetComponent<Label>();
  Clicks(CaptionButton(plate, "Bn_RestoreCloud", "Bn_Half", Tr{187, "Restore"}, kRestoreAt,
                       Strong(32), kGreen))
      .OnClick(mgr, &GpgsMgr::RestoreCloud);
  // Written out by hand, this name still has to equal "Bn_Close_" plus GpgsMgr::kRestorePopup,
  // under which the back key is told to look for it.
  Clicks(CaptionButton(plate, "Bn_Close_CloudRestore", "Bn_Half", Tr{30, "Cancel"}, kCancelAt,
                       Strong(32), kMutedInk))
      .OnClick(mgr, &GpgsMgr::CloseCloudRestore);
  mgr->_panelCloudRestore = panel;
}

}  // namespace

void BuildGameService(SceneTree& tree, SceneObject* screen, SceneObject* menu,
                      const LobbyControllers& c) {
  auto* mgr = tree.Create("GpgsMgr")->AddComponent<GpgsMgr>();
  // The controller is given the objects that carry the lobby's controllers, not the components
  // themselves.
  mgr->_lobbyController = c.intro->Object();
  mgr->_backKey = c.backKey->Object();
  // The configured ids; the build's own where the configuration names none.
  auto configured = [](const std::string& key, std::string& value) {
    // An empty setting leaves the value as it was, so a partly filled configuration replaces just
    // the ids it names.
    if (!Config::Get(key).empty()) value = Config::Get(key);
  };
  // Boards are keyed by letter: board 0 reads "game_service.leaderboard_a", board 3
  // "game_service.leaderboard_d".
  for (int b = 0; b < GpgsMgr::kBoardCount; ++b) {
    configured(std::string("game_service.leaderboard_") + "abcd"[b], mgr -> _ids.leaderboards[b]);
  }
  // Achievements are keyed by their target, not their index: a target of 50 reads
  // "game_service.achievement_clear_50". Changing a target therefore changes the key that is
  // looked up.
  for (int i = 0; i < GpgsMgr::kAchievementCount; ++i) {
    configured("game_service.achievement_clear_" + std::to_string(GpgsMgr::kAchievementTargets[i]),
               mgr->_ids.achievements[i]);
  }
  configured("game_service.save_name", mgr->m_saveName);

  // Drawn in this order, each over the one before.
  BuildHub(screen, menu, mgr);  // the opener and the controls
  BuildSignIn(screen, mgr);
  BuildLeaderboard(screen, mgr);
  BuildAchievements(screen, mgr);
  BuildSavedGames(screen, mgr);
  BuildCloudRestore(screen, mgr);
  // The back key closes the first open one of these: the popups opened from the controls'
  // panel before the panel itself.
  for (const char* popup : {GpgsMgr::kRestorePopup, GpgsMgr::kSignInPopup, GpgsMgr::kPickerPopup,
                            GpgsMgr::kBoardPopup, GpgsMgr::kAchievementPopup, GpgsMgr::kHubPopup}) {
    // A new popup needs an entry in this list, ahead of kHubPopup if it opens from the controls'
    // panel; otherwise the back key would close the panel underneath it first.
    c.backKey->DeclarePopup(popup, std::string("Bn_Close_") + popup);
  }
}

}  // namespace qm::lobbyscene
