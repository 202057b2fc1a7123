#pragma once
// The boot controller. When first active it runs the boot sequence: after 0.1 s it finds the
// player state or creates it (the first-run creation below), takes the shipped word list
// when it is newer than the stored one (the word voices ship with the game by word id), then
// asks the web, through the `LoadDataFromWebB` downloader, whether the word list has another
// version, no older than the shipped one, and stores the downloaded list when it has. Once the player state exists and the check has ended, whatever
// its outcome, it hands over once: to the story scene on the start that created the player
// state, to the lobby on every other.
//
// The first-run creation writes every key the game starts with, in a fixed order with
// "Install" last, so that a run stopped half-way is simply done again at the next boot.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/ObjRef.h"
#include "game/core/PreLoading.h"

namespace eng {
class Label;
struct LocalDateTime;
}  // namespace eng

namespace qm {

class InstallMgr : public eng::Behaviour {
 public:
  static constexpr int kFirstRunStepCount = 13;
  static constexpr int kPlayerNumberMin = 2000;  // the random part of a player id: 2000..9998
  static constexpr int kPlayerNumberEnd = 9999;  // excluded
  static constexpr const char* kCreatingText = "It's creating new data.";
  static constexpr const char* kCheckingText = "It's checking the version of data.";
  static constexpr const char* kUpdatingText = "It's updating the data.";

  InstallMgr();

  eng::CompRef<PreLoading> _goIntro;           // bound at creation: "PreLoading_Intro"
  eng::CompRef<PreLoading> _goStroy;           // bound at creation: "PreLoading_Story"
  bool _isFirstPlay = false;                   // this start created the player state
  eng::CompRef<eng::Label> _labelLoadingInfo;  // the loading text line; may be unset
  eng::ObjRef _loadDataFromWebB;               // the object of the downloader
  std::string _defaultWordDataTxt;             // the word list shipped with the game
  bool _onInstall = false;                     // the player state exists
  bool _onWebData = false;                     // the version check has ended
  bool _onComplete = false;                    // the hand-over has been made
  int _tempVersion = 0;                        // the web version, until its list is stored

  void Awake() override;   // binds the two loaders by name
  void Start() override;   // starts the boot sequence
  void Update() override;  // hands over once both flags are set (and no notice is being read)

  // Shows the checking text and asks the downloader for the version file.
  void CheckStateData();
  // The version file arrived: a number other than the stored one fetches the list.
  void CheckStateDataVersion(const std::string& text);
  // The new word list arrived: stores it with the version it was announced with.
  void NewStateDateSave(const std::string& text);
  // A download failed or was refused: the stored list and version stay.
  void NotReadStateData();
  // Enables the story loader after a first start, the lobby loader otherwise.
  void GoNextScene();

  // The version a version file announces: its second "_"-separated field as a decimal
  // integer (optional minus sign, blanks around it allowed); nullopt when there is no such
  // field, or it is not one, or it does not fit an int.
  static std::optional<int> WebVersion(std::string_view text);

  // Writes the whole first-run player state (steps 1 to 13 in order), every key
  // unconditionally, in one store transaction, and sets `_onInstall` once it is saved (a
  // creation that cannot be saved leaves it unset: the boot stops there).
  void FirstDataCreat();
  // One numbered step (1..13) of the first-run creation; other numbers are logged and do
  // nothing. Step 13 writes "Install".
  void FirstRunStep(int step);

  // "Player" + number + day of month + month, each in plain decimal: Player4821511.
  static std::string PlayerId(int number, const eng::LocalDateTime& date);
  // A new player id from a random number in 2000..9998 and today's local date.
  static std::string NewPlayerId();

 private:
  eng::Task Boot();
  void SetLoadingText(const char* text);
  void AskDownloader(const char* message);
  void WriteWordList() const;
  int ShippedWordListVersion() const;
  void TakeNewerShippedWordList() const;
  static void LockStages();
  static void ResetHeroes();
  static void OpenFirstStages();
  static void ResetDailyAchievements();
};

}  // namespace qm
