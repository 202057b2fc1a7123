/*
 * Turns clicks on the lobby's game-service controls into requests to the service and writes the
 * answers into the panels' labels. Callbacks that use this controller are wrapped by Guarded, so
 * an answer after OnDestroy does nothing. Score and achievement reports share the counter
 * _pendingReports, and the boards and the achievement list are loaded only when it is at 0, after
 * what was just sent. Saving and loading both pass through OnSavedGameOpened, where m_saving picks
 * the direction. A loaded save waits in _cloudText until the player confirms it.
 */
#include "game/lobby/GpgsMgr.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/services/WallClock.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpringPosition.h"
#include "engine/ui/TextInput.h"
#include "game/core/IdRule.h"
#include "game/core/PlayerKeys.h"
#include "game/core/SaveDocument.h"
#include "game/core/StageProgress.h"

namespace qm {
using namespace eng;

namespace {

// Panels are moved, not switched off: Show springs them to kShown and Hide to kParked, 1500 units
// to the side.
constexpr Vec3 kShown{0, 0, 0};
constexpr Vec3 kParked{1500, 0, 0};
constexpr const char* kNotSuitable = "This data is not suitable for the current game.";

// An unwired label is skipped, so callers need no check of their own.
void SetText(const CompRef<Label>& label, std::string text) {
  if (Label* l = label.Get()) l->SetText(std::move(text));
}

std::string Today() {
  const LocalDateTime today = Clock::Now();
  return fmt::format("{:04}-{:02}-{:02}", today.year, today.month, today.day);
}

// Whole minutes, rounded down, and hours that do not roll over into days: 5,430,000 ms is 90
// minutes and gives "1h 30m", while 1500 minutes give "25h 00m".
std::string PlayTimeText(std::int64_t ms) {
  const std::int64_t minutes = ms / 60000;
  return fmt::format("{}h {:02}m", minutes / 60, minutes % 60);
}

// The service's times are in milliseconds and FromEpoch is given seconds, hence the division by
// 1000.
std::string DateText(std::int64_t ms) {
  const LocalDateTime at = LocalDateTime::FromEpoch(static_cast<double>(ms) / 1000.0);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", at.year, at.month, at.day, at.hour,
                     at.minute);
}

// What the sign-in panel says of a failed sign-in or account creation.
std::string SignInMessage(GameServiceStatus status) {
  switch (status) {
    case GameServiceStatus::WrongPassword:
      return "The password is incorrect.";
    case GameServiceStatus::NoAccount:
      return "There is no account of this id. Create one?";
    case GameServiceStatus::NameTaken:
      return "The name is already used.";
    case GameServiceStatus::Locked:
      return "Too many wrong passwords. Please try again later.";
    case GameServiceStatus::NetworkError:
      return "The game service cannot be reached.";
    // Every status without a text of its own ends here, so the panel's progress line is always
    // replaced by some answer.
    default:
      return "Signing in failed. Please try again.";
  }
}

}  // namespace

GpgsMgr* GpgsMgr::_gpgsMgr = nullptr;

GpgsMgr::GpgsMgr() {
  Handle("SignIn", &GpgsMgr::SignIn);
  Handle("SaveToCloud", &GpgsMgr::SaveToCloud);
  Handle("LoadFromCloud", &GpgsMgr::LoadFromCloud);
}

// Wraps a callback so that it runs only while this controller lives. The lambda holds a weak
// pointer, which does not prolong the life of _alive; once OnDestroy resets that, the captured
// `this` is no longer touched. Any callback that uses a member needs this wrapper.
template <class F>
auto GpgsMgr::Guarded(F f) {
  // A completion that arrives after the lobby was left finds no controller and does nothing.
  return [alive = std::weak_ptr<bool>(_alive), f = std::move(f)](auto&&... args) {
    if (alive.expired()) return;
    f(std::forward<decltype(args)>(args)...);
  };
}

void GpgsMgr::Awake() {
  _gpgsMgr = this;
  // submitHighScore and LoadBoard take the board ids from this copy, so a change to _ids after
  // Awake does not reach them.
  _lbRankName = _ids.leaderboards;
  GameService& service = GameServices::Get();
  // The session of an earlier run, as the store keeps it; the service's changes go back there.
  if (!service.IsSignedIn() && !keys::kGameServiceToken.Get().empty()) {
    service.Resume({keys::kGameServiceAccount.Get(), keys::kGameServiceToken.Get(), 0});
  }
  // Keeps the stored session in step with the service's. With no session both keys are stored
  // empty, and the next Awake then finds no token to resume from.
  service.SetSessionObserver(Guarded([this](const std::optional<GameServiceSession>& session) {
    keys::Transaction keeping;  // account and token together
    keys::kGameServiceAccount.Set(session ? session->account : std::string());
    keys::kGameServiceToken.Set(session ? session->token : std::string());
    // Committed before the label is refreshed, so the account and token are already kept as a pair
    // when the hub shows them.
    keeping.Commit();
    ShowHubAccount();
  }));
  Log::Info("Game service: {}{}", service.Describe(),
            service.IsSignedIn() ? ", signed in as " + service.Session()->account : "");
}

void GpgsMgr::Start() {
  ShowHubAccount();
  // Stages cleared since the last visit are reported as the lobby opens. Without a session nothing
  // is sent here, and Session does it after a successful sign-in.
  if (IsSignedIn()) ReportAchievementProgress();
}

void GpgsMgr::OnDestroy() {
  // The pointer is cleared only if it is still ours, so a controller that has taken it over since
  // stays reachable.
  if (_gpgsMgr == this) _gpgsMgr = nullptr;
  _alive.reset();
  // The engine may already be gone at shutdown, hence the null check. Otherwise the observer,
  // which captures this controller, is taken off the service.
  if (Engine* engine = Engine::CurrentOrNull()) engine->GetGameService().SetSessionObserver({});
}

bool GpgsMgr::IsSignedIn() const {
  return GameServices::Get().IsSignedIn();
}

// Moves the panel in and tells the back key under the popup's name. Hide must be given the same
// name, or the back key would go on taking the popup for open.
void GpgsMgr::Show(const ObjRef& panel, const char* popup) {
  if (SceneObject* p = panel.Get()) SpringPosition::Begin(p, kShown);
  if (SceneObject* keys = _backKey.Get()) keys->SendMessage("PopupOn", std::string(popup));
}

// The one way our panels close, by their own control or by the back key clicking it, so PopupOff
// is reported in both cases.
void GpgsMgr::Hide(const ObjRef& panel, const char* popup) {
  if (SceneObject* p = panel.Get()) SpringPosition::Begin(p, kParked);
  if (SceneObject* keys = _backKey.Get()) keys->SendMessage("PopupOff", std::string(popup));
}

void GpgsMgr::Tell(const char* message, const std::string& text) {
  if (SceneObject* lobby = _lobbyController.Get()) {
    lobby->SendMessage(message, text);
  } else {
    Log::Warn("Game service: no lobby controller to show '{}'", text);
  }
}

void GpgsMgr::ShowHubAccount() {
  const auto& session = GameServices::Get().Session();
  SetText(_hubAccount, session ? "Signed in as " + session->account : "Not signed in");
}

// --- sign-in ---

void GpgsMgr::SignIn() {
  // Also reached from the other operations when they find no session; a player already signed in
  // gets no panel.
  if (IsSignedIn()) {
    Log::Info("Game service: signed in as {}", GameServices::Get().Session()->account);
    return;
  }
  // Interactive: the panel asks for the id and password; what comes of it is not looked at.
  SetText(_signInLog, "");
  Show(_panelSignIn, kSignInPopup);
}

void GpgsMgr::SignOut() {
  if (!IsSignedIn()) return;
  // This callback uses no member and so goes without Guarded. The stored account and token are not
  // touched here but by the session observer set in Awake.
  GameServices::Get().SignOut([](GameServiceStatus status) {
    Log::Info("Game service: signed out ({})", StatusName(status));
  });
}

// The two submit buttons differ only in the progress text and the service method, which is passed
// on as a member pointer.
void GpgsMgr::SubmitSignIn() { SubmitAccount("Signing in...", &GameService::SignIn); }

void GpgsMgr::SubmitCreateAccount() {
  SubmitAccount("Creating the account...", &GameService::CreateAccount);
}

// The form's id and password, checked, handed to the service's sign-in or account creation;
// one request at a time.
void GpgsMgr::SubmitAccount(const char* progress, AccountRequest request) {
  // Session clears the flag on success and failure alike, so the form can be sent again after any
  // answer.
  if (_signingIn) return;
  const std::string id = _inputId ? _inputId.Get()->Value() : "";
  const std::string password = _inputPw ? _inputPw.Get()->Value() : "";
  // The check comes before _signingIn is set, so a refused form sends nothing and can be corrected
  // and submitted at once.
  if (!IsIdOrPassword(id) || !IsIdOrPassword(password)) {
    SetText(_signInLog, kIdRuleMessage);
    return;
  }
  _signingIn = true;
  SetText(_signInLog, progress);
  (GameServices::Get().*request)(
      id, password, Guarded([this](GameServiceStatus status, const GameServiceSession& session) {
        Session(status, session);
      }));
}

void GpgsMgr::Session(GameServiceStatus status, const GameServiceSession& session) {
  _signingIn = false;
  // On failure the panel stays open with both fields as typed, ready for another try or for
  // creating the account.
  if (status != GameServiceStatus::Success) {
    Log::Info("Game service: sign-in failed ({})", StatusName(status));
    SetText(_signInLog, SignInMessage(status));
    return;
  }
  Log::Info("Game service: signed in as {}", session.account);
  if (TextInput* pw = _inputPw.Get()) pw->_value.clear();  // the password is not kept
  SetText(_signInLog, "");
  Hide(_panelSignIn, kSignInPopup);
  Tell("ShowInfoMessage", "Signed in as " + session.account);
  // Start sent no achievement progress while there was no session, so it is caught up here.
  ReportAchievementProgress();
}

void GpgsMgr::CloseSignIn() {
  // The password is wiped on leaving the form too, not only after a successful sign-in.
  if (TextInput* pw = _inputPw.Get()) pw->_value.clear();
  Hide(_panelSignIn, kSignInPopup);
}

void GpgsMgr::OpenHub() {
  ShowHubAccount();
  Show(_panelHub, kHubPopup);
}

void GpgsMgr::CloseHub() {
  Hide(_panelHub, kHubPopup);
}

// --- leaderboards ---

void GpgsMgr::ShowLeaderboardUI() {
  if (!IsSignedIn()) {
    SignIn();
    return;
  }
  // Set before the reports go out, so that the last answer to them finds the board wanted and
  // loads it.
  _boardWanted = true;
  // The device's own scores are sent first so that the board, loaded afterwards, can show them.
  submitHighScore();
  SetText(_boardStatus, "Loading...");
  Show(_panelLeaderboard, kBoardPopup);
  // When no report is pending, as with no score above 0, this loads the board at once; otherwise
  // the last answer does.
  ShowBoard(_board);
}

void GpgsMgr::submitHighScore() {
  for (int i = 0; i < kBoardCount; ++i) {
    const int score = keys::InfiniteDungeonScoreKey(i).Get();
    if (score > 0) ReportScore(_lbRankName[i], score);
  }
}

void GpgsMgr::ReportScore(std::string boardId, int score) {
  if (!IsSignedIn()) {
    SignIn();
    return;
  }
  // Counted before the call, so the counter is right even if the answer comes before ReportScore
  // returns.
  ++_pendingReports;
  GameServices::Get().ReportScore(
      boardId, score, Guarded([this, boardId](GameServiceStatus status, std::int64_t best) {
        --_pendingReports;
        Log::Info("Game service: score reported to {} ({}, best {})", boardId, StatusName(status),
                  best);
        // With three scores sent the counter falls 3, 2, 1, 0 and only the last answer loads the
        // board. Achievement reports are in the same count and hold it back too.
        if (_boardWanted && _pendingReports == 0) LoadBoard();
      }));
}

void GpgsMgr::ShowBoard(int board) {
  // The range check must come first: board indexes both the letters of the title and, in
  // LoadBoard, the ids.
  if (board < 0 || board >= kBoardCount) return;
  // A tab chosen while reports are pending changes only this index and the title; LoadBoard reads
  // _board when it runs and so asks for the latest choice.
  _board = board;
  _boardWanted = true;
  SetText(_boardTitle, fmt::format("Infinite dungeon {}", "ABCD"[board]));
  if (_pendingReports == 0) LoadBoard();  // else once the reports are in
}

void GpgsMgr::LoadBoard() {
  const int board = _board;
  GameServices::Get().LoadLeaderboard(
      _lbRankName[board], kBoardRows,
      Guarded([this, board](GameServiceStatus status, const Leaderboard& list) {
        // The board asked for is captured and compared here. A late answer for the old tab is
        // dropped without clearing _boardWanted, which belongs to the newer request.
        if (board != _board) return;  // another tab was chosen meanwhile
        _boardWanted = false;
        for (size_t row = 0; row < _boardRows.size(); ++row) {
          // Rows past the end of the list, or all of them after a failure, are blanked, so nothing
          // of the previous board remains: with 3 scores, rows 3 and up become empty.
          const bool filled = status == GameServiceStatus::Success && row < list.top.size();
          SetText(_boardRows[row][0], filled ? std::to_string(list.top[row].rank) : "");
          SetText(_boardRows[row][1], filled ? list.top[row].account : "");
          SetText(_boardRows[row][2], filled ? std::to_string(list.top[row].score) : "");
        }
        if (status != GameServiceStatus::Success) {
          SetText(_boardStatus, status == GameServiceStatus::NotSignedIn
                                    ? "Please sign in again."
                                    : "The leaderboard cannot be loaded now.");
          SetText(_boardOwn, "");
          return;
        }
        SetText(_boardStatus, list.top.empty() ? "No scores yet." : "");
        // The player's line comes from list.own and not from the rows, so it can show a rank below
        // those listed.
        SetText(_boardOwn,
                list.own ? fmt::format("Your rank: {}   Score: {}", list.own->rank, list.own->score)
                         : "You have no score on this board yet.");
      }));
}

void GpgsMgr::CloseLeaderboard() {
  _boardWanted = false;
  Hide(_panelLeaderboard, kBoardPopup);
}

// --- achievements ---

void GpgsMgr::ShowAchievementUI() {
  if (!IsSignedIn()) {
    SignIn();
    return;
  }
  // Set before the reports below, because the last of their answers is what loads the list when it
  // finds this flag.
  _achievementsWanted = true;
  SetText(_achievementsStatus, "Loading...");
  Show(_panelAchievements, kAchievementPopup);
  ReportAchievementProgress();
}

void GpgsMgr::ReportAchievementProgress() {
  if (!IsSignedIn()) return;
  // One count is sent against each of the targets: 12 cleared stages reach 1, 5 and 10 but not yet
  // 50 and 100.
  const int cleared = stages::ClearedStageCount();
  for (int i = 0; i < kAchievementCount; ++i) {
    ++_pendingReports;
    GameServices::Get().ReportAchievement(
        _ids.achievements[i], cleared, kAchievementTargets[i],
        Guarded([this](GameServiceStatus status, const Achievement&) {
          --_pendingReports;
          if (status != GameServiceStatus::Success) {
            Log::Warn("Game service: achievement progress not reported ({})", StatusName(status));
          }
          // Only the answer that brings the shared counter to 0 goes on. A failed report counts
          // down as well, so one failure does not keep the panels waiting.
          if (_pendingReports > 0) return;
          if (_boardWanted) LoadBoard();
          if (_achievementsWanted) {
            // The inner callback is guarded separately, since the lobby may be left between the
            // report's answer and the list's.
            GameServices::Get().LoadAchievements(
                Guarded([this](GameServiceStatus loaded, const std::vector<Achievement>& list) {
                  _achievementsWanted = false;
                  if (loaded != GameServiceStatus::Success) {
                    SetText(_achievementsStatus, "The achievements cannot be loaded now.");
                    return;
                  }
                  ShowAchievements(list);
                }));
          }
        }));
  }
}

void GpgsMgr::ShowAchievements(const std::vector<Achievement>& list) {
  SetText(_achievementsStatus, "");
  // Bounded by the rows wired as well as by the achievements, so a panel with fewer rows is filled
  // as far as it goes.
  for (int i = 0; i < kAchievementCount && i < static_cast<int>(_achievementRows.size()); ++i) {
    // Matched by id, so the order of the service's list does not matter. An achievement it does
    // not hold is shown with progress 0.
    const auto found = std::find_if(list.begin(), list.end(), [&](const Achievement& a) {
      return a.id == _ids.achievements[i];
    });
    const std::int64_t target = kAchievementTargets[i];
    // Capped at the target: a progress of 12 towards 10 reads "10/10".
    const std::int64_t progress = found == list.end() ? 0 : std::min(found->progress, target);
    const bool unlocked = found != list.end() && found->unlocked;
    SetText(_achievementRows[i][1],
            unlocked ? std::string("[06d6a0]Unlocked") : fmt::format("{}/{}", progress, target));
  }
}

void GpgsMgr::CloseAchievements() {
  // Reports still on their way then load no list for a closed panel.
  _achievementsWanted = false;
  Hide(_panelAchievements, kAchievementPopup);
}

void GpgsMgr::UnlockAchievementA() {
  if (!IsSignedIn()) SignIn();
}

void GpgsMgr::UnlockAchievementB() {
  if (!IsSignedIn()) SignIn();
}

void GpgsMgr::IncrementAchievement(int) {
  if (!IsSignedIn()) SignIn();
}

void GpgsMgr::ReportTime(int) {}

// --- the cloud save ---

void GpgsMgr::SaveToCloud() {
  if (!IsSignedIn()) {
    SignIn();
    return;
  }
  m_saving = true;
  Log::Info("Saving progress to the cloud... filename: {}", m_saveName);
  // The document is written at the click, before the saved game is opened, so the commit carries
  // the progress as it was then.
  m_saveData = SaveDocument::Write(Application::Identifier(), Today());
  GameServices::Get().OpenSavedGame(
      m_saveName, Guarded([this](GameServiceStatus status, const SavedGameMetadata& game) {
        OnSavedGameOpened(status, game);
      }));
}

void GpgsMgr::LoadFromCloud() {
  if (!IsSignedIn()) {
    SignIn();
    return;
  }
  // Both directions open the saved game the same way; this flag makes OnSavedGameOpened read it
  // instead of committing m_saveData.
  m_saving = false;
  Log::Info("Loading game progress from the cloud.");
  GameServices::Get().OpenSavedGame(
      m_saveName, Guarded([this](GameServiceStatus status, const SavedGameMetadata& game) {
        OnSavedGameOpened(status, game);
      }));
}

void GpgsMgr::OnSavedGameOpened(GameServiceStatus status, const SavedGameMetadata& game) {
  if (status != GameServiceStatus::Success) return;
  GameService& service = GameServices::Get();
  if (!m_saving) {
    // The bytes are only read here. Nothing in the store changes until the player confirms in
    // RestoreCloud.
    service.ReadSavedGame(game, Guarded([this](GameServiceStatus read, const std::string& bytes) {
                            SavedGameLoaded(read, bytes);
                          }));
    return;
  }
  // The player's total play time goes with the bytes: the service keeps the longest played.
  const std::int64_t playTimeMs = std::int64_t{keys::kPlayTimeSeconds.Get()} * 1000;
  // The seconds were widened to 64 bits before multiplying by 1000; in 32 bits the product would
  // overflow past 2,147,483 seconds, about 24 days of play.
  service.CommitSavedGame(game, m_saveData, playTimeMs, "",
                          Guarded([this](GameServiceStatus written, const SavedGameMetadata& kept) {
                            SavedGameWritten(written, kept);
                          }));
}

void GpgsMgr::SavedGameWritten(GameServiceStatus status, const SavedGameMetadata& game) {
  if (status == GameServiceStatus::Success) {
    Log::Info("Game {} written", game.description);
    Tell("ShowInfoMessage", "Saved to the cloud.");
    return;
  }
  Log::Warn("Error saving game: {}", StatusName(status));
  // With this status `game` describes the save the cloud kept, so the play time logged is that
  // one's and not this device's.
  if (status == GameServiceStatus::Conflict) {
    // Not a failure: the cloud holds a save played longer, which is the one kept.
    Log::Info("The cloud keeps its save of {} of play", PlayTimeText(game.playTimeMs));
    Tell("ShowWarningMessage", "The cloud keeps a save with a longer play time.");
  }
}

void GpgsMgr::SavedGameLoaded(GameServiceStatus status, const std::string& bytes) {
  if (status != GameServiceStatus::Success) {
    Log::Warn("Error reading game: {}", StatusName(status));
    return;
  }
  Log::Info("SaveGameLoaded, success={}", StatusName(status));
  ProcessCloudData(bytes);
}

void GpgsMgr::ProcessCloudData(const std::string& bytes) {
  // A saved game without content is no error: the player gets no warning and no restore question.
  if (bytes.empty()) {
    Log::Info("No data saved to the cloud yet...");
    return;
  }
  Log::Info("Decoding cloud data from bytes.");
  // The bytes are the save document's UTF-8 text; it is offered for restoring when a restore
  // would take it whole.
  const SaveDocument::Reading reading = SaveDocument::Read(bytes, Application::Identifier());
  if (!reading.Accepted()) {
    Log::Warn("Cloud save refused: {}", reading.problem);
    Tell("ShowWarningMessage", kNotSuitable);
    return;
  }
  // Kept only after the document was accepted, and as the raw text; RestoreCloud reads it again
  // when the player agrees.
  _cloudText = bytes;
  SetText(_cloudRestoreText, "A cloud save of " + reading.saveDate +
                                 " was found.\nRestore it? It replaces\nthe progress on this "
                                 "device.");
  Show(_panelCloudRestore, kRestorePopup);
}

void GpgsMgr::RestoreCloud() {
  // Once: a second click (or one during the reload) finds the restore under way.
  if (_restoring || _cloudText.empty()) return;
  // Read anew from the kept text, since the first reading was local to ProcessCloudData. The
  // writes below come from this one, and a refusal leaves the store untouched.
  const SaveDocument::Reading reading = SaveDocument::Read(_cloudText, Application::Identifier());
  if (!reading.Accepted()) {
    Log::Warn("Cloud save refused: {}", reading.problem);
    Tell("ShowWarningMessage", kNotSuitable);
    return;
  }
  // Stays set after a successful scene load, so no further restore starts while the lobby is being
  // replaced. Only a load that fails clears it.
  _restoring = true;
  // A false result does not stop the restore: the values are already in play, and the lobby must
  // still be rebuilt to show them.
  if (!keys::WriteTogether(reading.writes)) {
    Log::Error("Cloud save: the restore is in play but not yet on disk");
  }
  Log::Info("Cloud save restored ({} keys); the lobby is built anew", reading.writes.size());
  _cloudText.clear();
  Hide(_panelCloudRestore, kRestorePopup);
  // Every lobby controller reads the restored values again as the scene is built.
  if (!Scenes::Load(kLobbyScene)) _restoring = false;
}

void GpgsMgr::CloseCloudRestore() {
  // Declining drops the text, after which RestoreCloud has nothing to act on until another load.
  _cloudText.clear();
  Hide(_panelCloudRestore, kRestorePopup);
}

// --- the saved-game picker ---

void GpgsMgr::ShowSavedGameSelectUI() {
  if (!IsSignedIn()) {
    SignIn();
    return;
  }
  Show(_panelSavedGames, kPickerPopup);
  LoadSavedGames();
}

void GpgsMgr::LoadSavedGames() {
  SetText(_savedGamesStatus, "Loading...");
  GameServices::Get().ListSavedGames(
      kSavedGamesShown,
      Guarded([this](GameServiceStatus status, const std::vector<SavedGameMetadata>& list) {
        // A failed request empties the list, so a click on a row cannot act on an entry from an
        // earlier answer.
        _savedGames =
            status == GameServiceStatus::Success ? list : std::vector<SavedGameMetadata>{};
        for (size_t row = 0; row < _savedGameRows.size(); ++row) {
          // Row n shows _savedGames[n], the index SelectSavedGame and DeleteSavedGame rely on.
          // Rows beyond the list are hidden.
          const bool filled = row < _savedGames.size();
          if (SceneObject* o = _savedGameRows[row].Get()) o->SetActive(filled);
          if (filled && row < _savedGameTexts.size()) {
            const SavedGameMetadata& game = _savedGames[row];
            SetText(_savedGameTexts[row],
                    fmt::format("{}\n{}  played {}", game.name, DateText(game.modifiedMs),
                                PlayTimeText(game.playTimeMs)));
          }
        }
        // The status is tested before emptiness, because a failure leaves the list empty too and
        // would otherwise read as "No saved games yet."
        SetText(_savedGamesStatus, status != GameServiceStatus::Success
                                       ? "The saved games cannot be loaded now."
                                   : _savedGames.empty() ? "No saved games yet."
                                                         : "");
      }));
}

void GpgsMgr::SelectSavedGame(int row) {
  // The test is against the current list, so a click while DeleteSavedGame has it emptied is
  // ignored.
  if (row < 0 || row >= static_cast<int>(_savedGames.size())) return;
  OnSavedGameSelected(GameServiceStatus::Success, _savedGames[row]);
}

void GpgsMgr::OnSavedGameSelected(GameServiceStatus status, const SavedGameMetadata& game) {
  // The choice is not used.
  Log::Info("Saved game selected: {} ({})", game.name, StatusName(status));
}

void GpgsMgr::DeleteSavedGame(int row) {
  if (row < 0 || row >= static_cast<int>(_savedGames.size())) return;
  // Copied, not referenced: the entry is destroyed by the clear on the next line, while the name
  // is still needed for the request and its answer.
  const std::string name = _savedGames[row].name;
  _savedGames.clear();  // a second click finds nothing to delete until the list is back
  GameServices::Get().DeleteSavedGame(name, Guarded([this, name](GameServiceStatus status) {
                                        Log::Info("Saved game {} deleted ({})", name,
                                                  StatusName(status));
                                        // The list is fetched again whatever the status, so a game
                                        // that could not be deleted comes back into its row.
                                        LoadSavedGames();
                                      }));
}

void GpgsMgr::CloseSavedGames() {
  Hide(_panelSavedGames, kPickerPopup);
}

}  // namespace qm
