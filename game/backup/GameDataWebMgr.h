#pragma once
// The web backup dialog, the controller of the backup scene "GameDataSave": the save form
// (id, password, password again), the load form (id, password), their checks, the waiting
// overlay while a request runs, the message box, the confirmation of a found save, and the
// way back to the lobby. The requests are `WebWwwMgr`'s and the document `GameDataSaveMgr`'s,
// both on the same object; they report back by the named messages registered here.
//
// A save or restore that is on its way makes the start controls do nothing until it ends,
// and a confirmed restore is written once however often the control is clicked.
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Label;
class TextInput;
}  // namespace eng

namespace qm {

class GameDataSaveMgr;
class PreLoading;
class WebWwwMgr;

class GameDataWebMgr : public eng::Behaviour {
 public:
  // What the player is shown, letter for letter.
  static constexpr const char* kRuleMessage = "Only alphabets and numbers should be used.";
  static constexpr const char* kPasswordsDifferMessage = "Please check your password.";
  static constexpr const char* kSaveErrorMessage = "An error occurred while saving.";
  static constexpr const char* kSaveCompletedMessage = "Save completed.";
  static constexpr const char* kNameUsedMessage = "The name is already used.";
  static constexpr const char* kLoadErrorMessage = "An error occurred while loading.";
  static constexpr const char* kDataUsedMessage = "The data has already been used.";
  static constexpr const char* kWrongPasswordMessage = "The password is incorrect.";
  static constexpr const char* kNoDataMessage = "There is no data.";
  static constexpr const char* kImportCompleteMessage = "Data import is complete.";
  static constexpr const char* kFoundSaveText = "There is data stored on this date.\n";
  // Ids and passwords: 2 to kMaxIdLength characters, each an ASCII letter, a digit or "_".
  static constexpr size_t kMinIdLength = 2;
  static constexpr size_t kMaxIdLength = 32;  // the server's limit
  static constexpr double kTextSeconds = 2;   // how long a message stays
  static constexpr double kWarningSeconds = 2.5;  // how long a saved-data warning stays

  GameDataWebMgr();

  static GameDataWebMgr* _gameDataWebMgr;  // the live dialog

  eng::ObjRef _panelLoading;  // waiting overlay
  eng::ObjRef _panelDataSave, _panelDataLoad;
  eng::ObjRef _panelMessage;
  eng::ObjRef _panelReadHeaderInfo;  // confirmation of a found save
  eng::ObjRef _panelWarning;         // the store's warnings about the saved data
  eng::CompRef<eng::Label> _logSaveText, _logLoadText, _messageBoxText, _loadHeaderText;
  eng::CompRef<eng::Label> _warningText;
  eng::CompRef<eng::TextInput> _inputSaveId, _inputSavePw, _inputSavePwAgain;
  eng::CompRef<eng::TextInput> _inputLoadId, _inputLoadPw;
  eng::CompRef<PreLoading> _preLoading;  // the loader of the lobby

  std::string _saveid, _savepw, _savepwa, _savedata;
  std::string _loadid, _loadpw;
  eng::CompRef<WebWwwMgr> _webWwwMgr;
  eng::CompRef<GameDataSaveMgr> _gameDataSaveMgr;

  void Awake() override;
  void OnDestroy() override;
  // The device's back key closes what is open on top, or goes back to the lobby.
  void Update() override;

  // Whether a text may be an id or a password.
  static bool IsIdOrPassword(std::string_view text);

  // --- the buttons ---
  void StartUserDataSave();
  void StartUserDataLoad();
  void OkReadData();
  void CancelReadData();
  void ShowPanelDataSave();
  void HidePanelDataSave();
  void ShowPanelDataLoad();
  void HidePanelDataLoad();
  void GoLobby();

  // Asks the player to confirm the restore of a save of that date.
  void ShowLoadHeaderData(const std::string& date);
  // Shows or hides a panel; nothing for a missing one.
  static void PanelOnOff(const eng::ObjRef& panel, bool on);

  // --- timed texts: shown at once, emptied 2 s later (whatever shows by then) ---
  eng::Task ShowSaveLogText(std::string text);
  eng::Task ShowLoadLogText(std::string text);
  eng::Task ShowMessageBox(std::string text);
  // The store's notice about the saved data ("ShowWarningMessage"), in its own red box.
  eng::Task ShowWarningMessage(std::string text);

  // --- reports of the client and the document ---
  eng::Task CompleteDataSave();
  void FailDataSave();
  void CompleteDataLoad(std::string text);
  void FailDataLoad();
  void CompleteDataRead();

  // A request is on its way (the waiting overlay is up).
  bool Waiting() const { return _waiting; }

 private:
  void SetWaiting(bool on);

  bool _waiting = false;
  bool _confirming = false;  // a checked document waits for the player's answer
};

}  // namespace qm
