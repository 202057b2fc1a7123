/*
 * Creates the player state on a first start, settles which word list the game uses and then
 * enables the loader of the next scene. Boot runs as a coroutine from Start and ends by sending
 * the downloader a request; the replies arrive as named messages. Update waits for _onInstall and
 * _onWebData together, so each way the version check can end, failures included, has to set
 * _onWebData or the game stays on the loading screen. _tempVersion carries the announced version
 * from the check to the save.
 */
#include "game/core/InstallMgr.h"

#include <fmt/format.h>

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/services/Random.h"
#include "engine/services/WallClock.h"
#include "engine/ui/Label.h"
#include "game/core/LoadDataFromWebB.h"
#include "game/core/PlayerKeys.h"
#include "game/core/SaveProblemNotice.h"
#include "game/core/StageNumbering.h"
#include "game/core/WordListVersion.h"

using namespace eng;

namespace qm {

namespace {

// Writes the first-run value the key's declaration gives.
template <class T>
void WriteFirstRun(const keys::Key<T>& key) {
  // A key without a first-run value is logged and left as it was; the creation goes on and can
  // still be committed.
  const std::optional<T> value = key.FirstRunValue();
  if (!value) {
    Log::Error("First run: the key table has no first-run value for '{}'", key.Name());
    return;
  }
  key.Set(*value);
}

constexpr std::string_view kBlanks = " \t\r\n";

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // The last search cannot fail, since a non-blank character was found above. The result is a view
  // into the caller's text and must not outlive it.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A notice about the saved data that the player has not had the time to read yet.
bool NoticeOnScreen() {
  const SaveProblemNotice* notice = SaveProblemNotice::_saveProblemNotice;
  return notice && notice->Holding();
}

// Null when the object or its component is absent; GoNextScene reports that once the loader is
// needed.
PreLoading* LoaderNamed(std::string_view name) {
  SceneObject* obj = Engine::Current().Tree().Find(name);
  return obj ? obj->GetComponent<PreLoading>() : nullptr;
}

}  // namespace

InstallMgr::InstallMgr() {
  // The strings are the message names the replies are sent under, so they must match the sender's
  // exactly, odd spelling included.
  Handle("CheckStateDataVersion", &InstallMgr::CheckStateDataVersion);
  Handle("NewStateDateSave", &InstallMgr::NewStateDateSave);
  Handle("NotReadStateData", &InstallMgr::NotReadStateData);
}

void InstallMgr::Awake() {
  _goIntro = LoaderNamed("PreLoading_Intro");
  _goStroy = LoaderNamed("PreLoading_Story");
}

void InstallMgr::Start() {
  StartCoroutine(Boot());
}

Task InstallMgr::Boot() {
  co_await Wait(0.1);
  // "Install" is written by the last step of the creation and saved in one transaction with the
  // rest, so its presence stands for the whole player state.
  if (keys::kInstall.Has()) {
    _onInstall = true;
    _isFirstPlay = false;
    co_await Wait(0.1);
  } else {
    FirstDataCreat();
    // FirstDataCreat reports success only through this flag. While it is unset, Update does not
    // hand over either.
    if (!_onInstall) co_return;  // it cannot be saved: the boot stops, its notice says why
    _isFirstPlay = true;
  }
  // Has to come before the web check, which compares against the stored version: with 12 shipped,
  // 10 stored and 12 on the web, the stored version is 12 by then and nothing is downloaded.
  TakeNewerShippedWordList();
  CheckStateData();
}

void InstallMgr::Update() {
  if (_onComplete || !_onInstall || !_onWebData || NoticeOnScreen()) return;
  // Set before the hand-over is tried, so a missing loader is logged once and not on every frame.
  _onComplete = true;
  GoNextScene();
}

void InstallMgr::CheckStateData() {
  SetLoadingText(kCheckingText);
  SceneObject* downloader = _loadDataFromWebB.Get();
  // A missing downloader is passed over here, because AskDownloader reports it and ends the check.
  if (auto* component = downloader ? downloader->GetComponent<LoadDataFromWebB>() : nullptr) {
    component->SetEnabled(true);
  }
  AskDownloader("StartCheckDataVersion");
}

void InstallMgr::CheckStateDataVersion(const std::string& text) {
  const std::optional<int> version = WebVersion(text);
  if (!version) {
    Log::Warn(
        "The version file names no version (its second \"_\" field is not a decimal "
        "integer); the stored word list stays");
    NotReadStateData();
    return;
  }
  // Tested before the comparison with the stored version, which asks only for a difference. With
  // 12 shipped and 14 stored, web version 11 is refused here, 14 is current, and 13 is fetched
  // although it is lower than the stored one.
  if (*version < ShippedWordListVersion()) {
    Log::Info("The web's word list (version {}) is older than the one shipped (version {}); "
              "the stored list stays",
              *version, ShippedWordListVersion());
    _onWebData = true;
    return;
  }
  if (*version == keys::kWordDataVersion.Get()) {
    Log::Info("Last Version!!");
    _onWebData = true;
    return;
  }
  Log::Info("Need Update!!!!!!");
  // Held back until the list itself arrives; storing it now would label the old list with the new
  // version if the download failed.
  _tempVersion = *version;
  SetLoadingText(kUpdatingText);
  AskDownloader("ReadStateDataFromWeb");
}

void InstallMgr::NewStateDateSave(const std::string& text) {
  keys::kWordData.Set(text);
  keys::kWordDataVersion.Set(_tempVersion);
  Log::Info("New data save complete.");
  _onWebData = true;
}

void InstallMgr::NotReadStateData() {
  _onWebData = true;
}

void InstallMgr::GoNextScene() {
  PreLoading* loader = (_isFirstPlay ? _goStroy : _goIntro).Get();
  if (!loader) {
    Log::Error("Boot: there is no \"{}\" loader to hand over to",
               _isFirstPlay ? "PreLoading_Story" : "PreLoading_Intro");
    return;
  }
  loader->SetEnabled(true);
}

std::optional<int> InstallMgr::WebVersion(std::string_view text) {
  const size_t first = text.find('_');
  if (first == std::string_view::npos) return std::nullopt;
  std::string_view field = text.substr(first + 1);
  // Without a second "_" the search gives npos and the rest of the text is taken, so "list_12" and
  // "list_ 12 _x" both give "12".
  field = Trimmed(field.substr(0, field.find('_')));
  if (field.empty()) return std::nullopt;
  int version = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), version);
  // from_chars stops at the first character it cannot use, so "12a" would pass as 12 without the
  // check that the whole field was read.
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return version;
}

void InstallMgr::SetLoadingText(const char* text) {
  if (auto* label = _labelLoadingInfo.Get()) label->SetText(text);
}

// Sends a request to the downloader; without one the check ends at once as failed, so the
// boot goes on with the stored list.
void InstallMgr::AskDownloader(const char* message) {
  SceneObject* downloader = _loadDataFromWebB.Get();
  if (!downloader || !downloader->SendMessage(message)) {
    Log::Error("Boot: no word-list downloader answers \"{}\"", message);
    NotReadStateData();
  }
}

// The whole creation reaches the disk in one transaction or not at all, so a start that
// cannot save it leaves no half a player state behind.
void InstallMgr::FirstDataCreat() {
  SetLoadingText(kCreatingText);
  keys::Transaction creation;
  // The order matters: step 2 locks each stage and step 6 opens some of them again, so swapped
  // they would all end up locked.
  for (int step = 1; step <= kFirstRunStepCount; ++step) FirstRunStep(step);
  if (!creation.Commit()) {
    Log::Error("First run: the new player state cannot be saved; the boot stops here");
    return;
  }
  _onInstall = true;
}

void InstallMgr::FirstRunStep(int step) {
  // A new step also needs kFirstRunStepCount raised, or FirstDataCreat never reaches it, and
  // "Install" has to keep the last number.
  switch (step) {
    case 1:
      WriteWordList();
      break;
    case 2:
      LockStages();
      break;
    case 3:
      for (int k = 0; k < keys::kInfiniteDungeonCount; ++k) {
        WriteFirstRun(keys::InfiniteDungeonKey(k));
      }
      break;
    case 4:
      for (int k = 0; k < keys::kInfiniteDungeonCount; ++k) {
        WriteFirstRun(keys::InfiniteDungeonScoreKey(k));
      }
      break;
    case 5:
      ResetHeroes();
      break;
    case 6:
      OpenFirstStages();
      break;
    case 7:
      for (int g = 0; g < keys::kStageGroupLockCount; ++g) {
        WriteFirstRun(keys::StageGroupLockKey(g));
      }
      break;
    case 8:
      for (const keys::IntKey* key :
           {&keys::kMyGold, &keys::kMyRuby, &keys::kUserAp, &keys::kUserApMax}) {
        WriteFirstRun(*key);
      }
      break;
    case 9:
      WriteFirstRun(keys::kLastPlayTime);
      WriteFirstRun(keys::kLastChargeTime);
      break;
    case 10:
      // Made at run time from a random number and the date, so it does not come from the key table
      // like the values around it.
      keys::kUserId.Set(NewPlayerId());
      break;
    case 11:
      WriteFirstRun(keys::kRecDate);
      break;
    case 12:
      ResetDailyAchievements();
      break;
    case 13:
      WriteFirstRun(keys::kInstall);
      break;
    default:
      Log::Error("First run: there is no step {}", step);
  }
}

void InstallMgr::WriteWordList() const {
  // Only a starting value: Boot calls TakeNewerShippedWordList next, which raises it if the
  // shipped text carries a higher version.
  WriteFirstRun(keys::kWordDataVersion);
  if (_defaultWordDataTxt.empty()) {
    Log::Warn("First run: the boot scene carries no word list; \"WordData\" is stored empty");
  }
  keys::kWordData.Set(_defaultWordDataTxt);
}

int InstallMgr::ShippedWordListVersion() const {
  // Read from the text itself, so no separate number has to be kept in step when the shipped list
  // changes.
  return WordListVersion(_defaultWordDataTxt);
}

// The word voices ship with the game and are spoken by word id, so a stored list older than
// the shipped one (kept from an earlier version of the game) gives way to it.
void InstallMgr::TakeNewerShippedWordList() const {
  const int shipped = ShippedWordListVersion();
  const int stored = keys::kWordDataVersion.Get();
  // At equal versions the stored list stays, as does a newer one that came from the web.
  if (shipped <= stored) return;
  // After a first run the stored text is already the shipped one, so only the version may need
  // writing.
  if (keys::kWordData.Get() != _defaultWordDataTxt) keys::kWordData.Set(_defaultWordDataTxt);
  keys::kWordDataVersion.Set(shipped);
  Log::Info("The shipped word list (version {}) replaces the stored one (version {})", shipped,
            stored);
}

// Every stage key starts locked; the first stage of each group is opened in step 6.
void InstallMgr::LockStages() {
  for (int n = 0; n < keys::kStageKeyCount; ++n) {
    keys::StageKey(n).Set(keys::kStageLocked);
  }
}

// No hero is owned; then the first hero is given at its first-run level.
void InstallMgr::ResetHeroes() {
  // The loop covers hero 0 too, so the gift below has to follow it.
  for (int h = 0; h < keys::kHeroCount; ++h) keys::HeroKey(h).Set(keys::kHeroNotOwned);
  WriteFirstRun(keys::HeroKey(0));
}

void InstallMgr::OpenFirstStages() {
  WriteFirstRun(keys::kSelectHero);
  WriteFirstRun(keys::StageKey(stages::kGroupFirstStage[0]));
  WriteFirstRun(keys::kSelectStageNum);
  // Starts at 1 because group 0's first stage was opened above.
  for (int g = 1; g < stages::kGroupCount; ++g) {
    WriteFirstRun(keys::StageKey(stages::kGroupFirstStage[g]));
  }
}

void InstallMgr::ResetDailyAchievements() {
  for (int i = 0; i < keys::kDailyAchieveCount; ++i) WriteFirstRun(keys::DailyAchieveKey(i));
}

std::string InstallMgr::PlayerId(int number, const LocalDateTime& date) {
  // The parts are joined without padding or separators, so an id cannot be split back into them:
  // day 1 of month 12 and day 11 of month 2 both end in "112". With a number from NewPlayerId it
  // has at most 14 characters, letters and digits only, which also satisfies IsIdOrPassword.
  return fmt::format("Player{}{}{}", number, date.day, date.month);
}

std::string InstallMgr::NewPlayerId() {
  return PlayerId(Random::Range(kPlayerNumberMin, kPlayerNumberEnd), Clock::Now());
}

}  // namespace qm
