/*
 * Runs the backup dialog on two flags: _waiting, from the start of a request until its outcome is
 * reported, and _confirming, while a checked document waits for the player's answer. The start
 * methods check the inputs and launch a coroutine on the web client, whose outcome comes back as a
 * named message. A downloaded text goes from CompleteDataLoad to the document's ReadHeader and on
 * to ShowLoadHeaderData; OkReadData then leads to ReadData and CompleteDataRead. Both start
 * methods need the two components that Awake looks up on the same object.
 */
#include "game/backup/GameDataWebMgr.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextInput.h"
#include "game/backup/GameDataSaveMgr.h"
#include "game/backup/WebWwwMgr.h"
#include "game/core/IdRule.h"
#include "game/core/PreLoading.h"
#include "game/util/SceneLookup.h"

namespace qm {
using namespace eng;

GameDataWebMgr* GameDataWebMgr::_gameDataWebMgr = nullptr;

namespace {

std::string ValueOf(const CompRef<TextInput>& input) {
  const TextInput* i = input.Get();
  // A missing input reads as empty text, as if the player had typed nothing.
  return i ? i->Value() : std::string();
}

bool Shown(const ObjRef& panel) {
  const SceneObject* o = panel.Get();
  return o && o->ActiveSelf();
}

}  // namespace

GameDataWebMgr::GameDataWebMgr() {
  // The names must match the strings that WebWwwMgr and GameDataSaveMgr send; the compiler does
  // not check the pairing.
  Handle("ShowSaveLogText", &GameDataWebMgr::ShowSaveLogText);
  Handle("CompleteDataSave", &GameDataWebMgr::CompleteDataSave);
  Handle("FailDataSave", &GameDataWebMgr::FailDataSave);
  Handle("ShowLoadLogText", &GameDataWebMgr::ShowLoadLogText);
  Handle("CompleteDataLoad", &GameDataWebMgr::CompleteDataLoad);
  Handle("FailDataLoad", &GameDataWebMgr::FailDataLoad);
  Handle("CompleteDataRead", &GameDataWebMgr::CompleteDataRead);
  Handle("ShowWarningMessage", &GameDataWebMgr::ShowWarningMessage);
}

void GameDataWebMgr::Awake() {
  _gameDataWebMgr = this;
  _webWwwMgr = Object()->GetComponent<WebWwwMgr>();
  _gameDataSaveMgr = Object()->GetComponent<GameDataSaveMgr>();
  if (!_webWwwMgr) Log::Error("Web backup: the dialog's object has no WebWwwMgr");
  if (!_gameDataSaveMgr) Log::Error("Web backup: the dialog's object has no GameDataSaveMgr");
}

void GameDataWebMgr::OnDestroy() {
  // If another dialog has woken since and taken the pointer, destroying this one must leave it
  // set.
  if (_gameDataWebMgr == this) _gameDataWebMgr = nullptr;
}

void GameDataWebMgr::Update() {
  // Back does nothing while a request runs. Otherwise one press closes one layer, and the
  // confirmation is tested first because the load panel can still be shown beneath it.
  if (!Input::GetKeyUp(Key::Escape) || _waiting) return;
  if (_confirming) {
    CancelReadData();
  } else if (Shown(_panelDataLoad)) {
    HidePanelDataLoad();
  } else if (Shown(_panelDataSave)) {
    HidePanelDataSave();
  } else {
    GoLobby();
  }
}

// The qm:: is needed: without it the name would find this member itself and the call would recurse
// without end.
bool GameDataWebMgr::IsIdOrPassword(std::string_view text) { return qm::IsIdOrPassword(text); }

void GameDataWebMgr::PanelOnOff(const ObjRef& panel, bool on) {
  if (SceneObject* o = panel.Get()) o->SetActive(on);
}

// The one place that changes _waiting, which keeps the flag and the overlay in step. Each outcome
// of a request has to lead back here with false, or the start controls and the back key stay dead.
void GameDataWebMgr::SetWaiting(bool on) {
  _waiting = on;
  PanelOnOff(_panelLoading, on);
}

// --- saving ---

void GameDataWebMgr::StartUserDataSave() {
  if (_waiting) return;
  _saveid = ValueOf(_inputSaveId);
  _savepw = ValueOf(_inputSavePw);
  _savepwa = ValueOf(_inputSavePwAgain);
  if (!IsIdOrPassword(_saveid) || !IsIdOrPassword(_savepw) || !IsIdOrPassword(_savepwa)) {
    StartCoroutine(ShowSaveLogText(kRuleMessage));
    return;
  }
  if (_savepw != _savepwa) {
    StartCoroutine(ShowSaveLogText(kPasswordsDifferMessage));
    return;
  }
  if (!_webWwwMgr || !_gameDataSaveMgr) {
    StartCoroutine(ShowSaveLogText(kSaveErrorMessage));
    return;
  }
  SetWaiting(true);
  _savedata = _gameDataSaveMgr->SaveData();
  if (_savedata.empty()) {
    StartCoroutine(ShowSaveLogText(kSaveErrorMessage));
    FailDataSave();
    return;
  }
  _webWwwMgr->StartCoroutine(_webWwwMgr->UploadUserData(_saveid, _savepw, _savedata));
}

Task GameDataWebMgr::CompleteDataSave() {
  SetWaiting(false);
  StartCoroutine(ShowMessageBox(kSaveCompletedMessage));
  // The message box runs as a coroutine of its own with the same 2 s wait, so the save panel
  // closes at about the same time as the box.
  co_await Wait(kTextSeconds);
  PanelOnOff(_panelDataSave, false);
}

void GameDataWebMgr::FailDataSave() {
  SetWaiting(false);
}

// --- restoring ---

void GameDataWebMgr::StartUserDataLoad() {
  if (_waiting || _confirming) return;
  _loadid = ValueOf(_inputLoadId);
  _loadpw = ValueOf(_inputLoadPw);
  if (!IsIdOrPassword(_loadid) || !IsIdOrPassword(_loadpw)) {
    StartCoroutine(ShowLoadLogText(kRuleMessage));
    return;
  }
  if (!_webWwwMgr || !_gameDataSaveMgr) {
    StartCoroutine(ShowLoadLogText(kLoadErrorMessage));
    return;
  }
  SetWaiting(true);
  _webWwwMgr->StartCoroutine(_webWwwMgr->DownloadUserData(_loadid, _loadpw));
}

void GameDataWebMgr::CompleteDataLoad(std::string text) {
  if (GameDataSaveMgr* document = _gameDataSaveMgr.Get()) {
    document->_loadData = std::move(text);
    // Checked while the overlay is still up. For an accepted document this call sets _confirming
    // through ShowLoadHeaderData before _waiting drops, so there is no gap in which
    // StartUserDataLoad could run.
    document->ReadHeader();
  }
  SetWaiting(false);
}

void GameDataWebMgr::ShowLoadHeaderData(const std::string& date) {
  SetText(_loadHeaderText, kFoundSaveText + date);
  // Blocks a new download, which would replace the document the player is being asked about, until
  // OkReadData or CancelReadData clears it.
  _confirming = true;
  PanelOnOff(_panelReadHeaderInfo, true);
}

void GameDataWebMgr::OkReadData() {
  if (!_confirming) return;  // written once, however often the control is clicked
  _confirming = false;
  PanelOnOff(_panelReadHeaderInfo, false);
  if (GameDataSaveMgr* document = _gameDataSaveMgr.Get()) document->ReadData();
}

void GameDataWebMgr::CancelReadData() {
  _confirming = false;
  // A declined document is dropped, so restoring it later takes a new download.
  if (GameDataSaveMgr* document = _gameDataSaveMgr.Get()) document->_loadData.clear();
  PanelOnOff(_panelReadHeaderInfo, false);
}

void GameDataWebMgr::CompleteDataRead() {
  PanelOnOff(_panelDataLoad, false);
  PanelOnOff(_panelReadHeaderInfo, false);
  StartCoroutine(ShowMessageBox(kImportCompleteMessage));
  // A restore the disk has not taken yet must stay restorable: only one on disk is reported.
  GameDataSaveMgr* document = _gameDataSaveMgr.Get();
  WebWwwMgr* client = _webWwwMgr.Get();
  if (client && document && document->RestoreStored()) {
    // _loadid was stored by StartUserDataLoad, which returns early while a request or a
    // confirmation is pending. It therefore names the backup just restored, even if the input has
    // been edited since.
    client->Object()->SendMessage("DownloadCheck", _loadid);
  }
}

void GameDataWebMgr::FailDataLoad() {
  SetWaiting(false);
}

// --- panels and texts ---

void GameDataWebMgr::ShowPanelDataSave() {
  PanelOnOff(_panelDataSave, true);
}
void GameDataWebMgr::HidePanelDataSave() {
  PanelOnOff(_panelDataSave, false);
}
void GameDataWebMgr::ShowPanelDataLoad() {
  PanelOnOff(_panelDataLoad, true);
}
void GameDataWebMgr::HidePanelDataLoad() {
  PanelOnOff(_panelDataLoad, false);
}

void GameDataWebMgr::GoLobby() {
  PreLoading* loader = _preLoading.Get();
  if (!loader) {
    Log::Error("Web backup: no loader for the lobby");
    return;
  }
  loader->SetEnabled(true);
}

Task GameDataWebMgr::ShowSaveLogText(std::string text) {
  SetText(_logSaveText, std::move(text));
  // Calls do not cancel each other: a text set 1.5 s after another is emptied 0.5 s later by the
  // earlier call's wait. The other timed texts work the same way.
  co_await Wait(kTextSeconds);
  SetText(_logSaveText, "");
}

Task GameDataWebMgr::ShowLoadLogText(std::string text) {
  SetText(_logLoadText, std::move(text));
  co_await Wait(kTextSeconds);
  SetText(_logLoadText, "");
}

Task GameDataWebMgr::ShowWarningMessage(std::string text) {
  SetText(_warningText, std::move(text));
  PanelOnOff(_panelWarning, true);
  co_await Wait(kWarningSeconds);
  SetText(_warningText, "");
  PanelOnOff(_panelWarning, false);
}

Task GameDataWebMgr::ShowMessageBox(std::string text) {
  SetText(_messageBoxText, std::move(text));
  PanelOnOff(_panelMessage, true);
  co_await Wait(kTextSeconds);
  SetText(_messageBoxText, "");
  PanelOnOff(_panelMessage, false);
}

}  // namespace qm
