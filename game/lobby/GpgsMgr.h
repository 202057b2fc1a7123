#pragma once
// The bridge to the game service (eng::GameServices): sign-in, the four infinite-dungeon
// leaderboards, the dungeon-clear achievements and the cloud saved game, bound to the lobby's
// game-service controls.
//
// Every operation that needs the service checks first that the player is signed in and, when
// not, starts an interactive sign-in (the sign-in panel) instead of its work; the player
// presses the control again once signed in. The service's session token is kept in the store
// ("GameServiceToken"); the password never is.
//
// The cloud saved game carries the save document of the web backup, with the player's play
// time ("PlayTimeSeconds"), so that the service keeps the version played longest. A loaded
// one is offered for restoring ("Panel_CloudRestore"): it is checked whole as a backup is,
// written in one store transaction, and the lobby is then built anew from the store, so no
// controller's amounts in memory write over the restored values.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"
#include "engine/services/GameService.h"

namespace eng {
class Label;
class TextInput;
}  // namespace eng

namespace qm {

class GpgsMgr : public eng::Behaviour {
 public:
  static constexpr int kBoardCount = 4;
  static constexpr int kAchievementCount = 5;
  static constexpr std::array<int, kAchievementCount> kAchievementTargets{1, 5, 10, 50, 100};
  static constexpr int kBoardRows = 10;
  static constexpr int kSavedGamesShown = 5;  // the picker's most
  static constexpr const char* kLobbyScene = "Intro";
  // The popups of our own, as the back key knows them.
  static constexpr const char* kHubPopup = "GameService";
  static constexpr const char* kSignInPopup = "ServiceSignIn";
  static constexpr const char* kBoardPopup = "Leaderboard";
  static constexpr const char* kAchievementPopup = "Achievements";
  static constexpr const char* kRestorePopup = "CloudRestore";
  static constexpr const char* kPickerPopup = "SavedGames";
  static constexpr const char* kPickerTitle = "Select saved game";

  // The configured service ids (the build's values; the configuration may replace them).
  struct GPGSIds {
    std::array<std::string, kBoardCount> leaderboards{
        "infinitedungeon_a_high_score", "infinitedungeon_b_high_score",
        "infinitedungeon_c_high_score", "infinitedungeon_d_high_score"};
    std::array<std::string, kAchievementCount> achievements{
        "dungeon_clear_1_time", "dungeon_clear_5_time", "dungeon_clear_10_time",
        "dungeon_clear_50_time", "dungeon_clear_100_time"};
  };

  GpgsMgr();

  static GpgsMgr* _gpgsMgr;

  GPGSIds _ids;
  std::array<std::string, kBoardCount> _lbRankName;  // filled from _ids when first active
  std::string m_saveName = "game_save_name";
  std::string m_saveData;  // the text the cloud save carries: the save document, made at save
  bool m_saving = false;

  // --- what the builder wires ---
  eng::ObjRef _lobbyController;  // "ShowInfoMessage", "ShowWarningMessage"
  eng::ObjRef _backKey;          // "PopupOn", "PopupOff"
  eng::ObjRef _panelHub, _panelSignIn, _panelLeaderboard, _panelAchievements, _panelCloudRestore,
      _panelSavedGames;
  eng::CompRef<eng::Label> _hubAccount, _signInLog, _boardTitle, _boardOwn, _boardStatus,
      _achievementsStatus, _cloudRestoreText, _savedGamesStatus;
  eng::CompRef<eng::TextInput> _inputId, _inputPw;
  std::vector<std::array<eng::CompRef<eng::Label>, 3>> _boardRows;        // rank, account, score
  std::vector<std::array<eng::CompRef<eng::Label>, 2>> _achievementRows;  // name, progress
  std::vector<eng::ObjRef> _savedGameRows;
  std::vector<eng::CompRef<eng::Label>> _savedGameTexts;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // --- the service's operations ---
  void SignIn();
  void SignOut();
  void ShowLeaderboardUI();
  void submitHighScore();
  void ReportScore(std::string boardId, int score);
  void ShowAchievementUI();
  void UnlockAchievementA();
  void UnlockAchievementB();
  void IncrementAchievement(int steps);
  void ReportTime(int time);
  void SaveToCloud();
  void LoadFromCloud();
  void ShowSavedGameSelectUI();
  void OnSavedGameOpened(eng::GameServiceStatus status, const eng::SavedGameMetadata& game);
  void SavedGameWritten(eng::GameServiceStatus status, const eng::SavedGameMetadata& game);
  void SavedGameLoaded(eng::GameServiceStatus status, const std::string& bytes);
  void OnSavedGameSelected(eng::GameServiceStatus status, const eng::SavedGameMetadata& game);
  void ProcessCloudData(const std::string& bytes);

  // --- our panels ---
  void OpenHub();
  void CloseHub();
  void SubmitSignIn();
  void SubmitCreateAccount();
  void CloseSignIn();
  void ShowBoard(int board);
  void CloseLeaderboard();
  void CloseAchievements();
  void RestoreCloud();
  void CloseCloudRestore();
  void CloseSavedGames();
  void DeleteSavedGame(int row);
  void SelectSavedGame(int row);
  // Reports the achievements' progress: the ordinary stages cleared at least once.
  void ReportAchievementProgress();

 private:
  bool IsSignedIn() const;
  template <class F>
  auto Guarded(F f);
  void Show(const eng::ObjRef& panel, const char* popup);
  void Hide(const eng::ObjRef& panel, const char* popup);
  void Tell(const char* message, const std::string& text);
  using AccountRequest = void (eng::GameService::*)(const std::string&, const std::string&,
                                                    eng::GameService::Done<eng::GameServiceSession>);
  void SubmitAccount(const char* progress, AccountRequest request);
  void Session(eng::GameServiceStatus status, const eng::GameServiceSession& session);
  void ShowHubAccount();
  void LoadBoard();
  void ShowAchievements(const std::vector<eng::Achievement>& list);
  void LoadSavedGames();

  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  bool _signingIn = false;
  int _board = 0;
  int _pendingReports = 0;    // score or progress reports not yet answered
  bool _boardWanted = false;  // the leaderboard panel waits for the reports
  bool _achievementsWanted = false;
  std::string _cloudText;  // the loaded cloud save offered for restoring
  bool _restoring = false;
  std::vector<eng::SavedGameMetadata> _savedGames;
};

}  // namespace qm
