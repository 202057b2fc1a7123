/*
 * Turns the store's keys into one text document for upload and puts a downloaded one back.
 * SaveData builds the text and parses it again as a test before handing it out. Restoring takes
 * two calls over the same _loadData: ReadHeader parses it and passes its date to the dialog or
 * reports a refusal, then ReadData parses it again, writes its keys together and tells the dialog.
 * Writing and reading both use the identifier taken in Awake, so that has to run first.
 */
#include "game/backup/GameDataSaveMgr.h"

#include <fmt/format.h>

#include <variant>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/WallClock.h"
#include "game/backup/GameDataWebMgr.h"
#include "game/core/SaveDocument.h"

namespace qm {
using namespace eng;

void GameDataSaveMgr::Awake() {
  _appIdThis = Application::Identifier();
}

std::string GameDataSaveMgr::NodeDataText(const keys::KeyInfo& key) {
  return SaveDocument::DataLine(key._name, SaveDocument::FormatLetter(key._type),
                                SaveDocument::ValueText(keys::StoredValue(key)));
}

std::string GameDataSaveMgr::SaveData() {
  const LocalDateTime today = Clock::Now();
  const std::string saveDate =
      fmt::format("{:04}-{:02}-{:02}", today.year, today.month, today.day);
  const std::string text = SaveDocument::Write(_appIdThis, saveDate);
  const size_t carried = SaveDocument::CarriedKeyCount();

  // What is uploaded must be what a restore accepts whole.
  const SaveDocument::Reading check = SaveDocument::Read(text, _appIdThis);
  // Acceptance alone is not enough: there must be as many writes as keys carried, so 41 writes for
  // 42 keys return an empty string, which the dialog treats as a failed save.
  if (!check.Accepted() || check.writes.size() != carried) {
    Log::Error("Save document: the document made does not read back whole ({}); not sent",
               check.Accepted() ? fmt::format("{} of {} keys", check.writes.size(), carried)
                                : check.problem);
    return {};
  }
  ShowDebugLog(text);
  return text;
}

namespace {

void TellDialog(const char* message, MessageArg arg = {}) {
  // The dialog clears this pointer when it is destroyed, so a message that comes later is logged
  // and dropped.
  GameDataWebMgr* dialog = GameDataWebMgr::_gameDataWebMgr;
  if (!dialog) {
    Log::Warn("Save document: no backup dialog to tell '{}'", message);
    return;
  }
  dialog->Object()->SendMessage(message, std::move(arg));
}

}  // namespace

void GameDataSaveMgr::ReadHeader() {
  const SaveDocument::Reading reading = SaveDocument::Read(_loadData, _appIdThis);
  ShowDebugLog(reading.appId + " / " + reading.saveDate);
  for (const std::string& line : reading.skipped) Log::Warn("Save document: skipped {}", line);
  if (!reading.Accepted()) {
    Log::Warn("Save document refused: {}", reading.problem);
    TellDialog("ShowLoadLogText", std::string(kNotSuitableMessage));
    return;
  }
  if (GameDataWebMgr* dialog = GameDataWebMgr::_gameDataWebMgr) {
    dialog->ShowLoadHeaderData(reading.saveDate);
  } else {
    Log::Warn("Save document: no backup dialog to confirm the restore");
  }
}

void GameDataSaveMgr::ReadData() {
  // Cleared first, so that a refused document does not leave the result of an earlier restore
  // standing.
  _restoreStored = false;
  const SaveDocument::Reading reading = SaveDocument::Read(_loadData, _appIdThis);
  if (!reading.Accepted()) {
    Log::Warn("Save document refused: {}", reading.problem);
    TellDialog("ShowLoadLogText", std::string(kNotSuitableMessage));
    return;
  }
  for (const keys::KeyWrite& write : reading.writes) {
    const std::string& name = write._key->_name;
    if (const int* i = std::get_if<int>(&write._value)) {
      ShowDebugLog(fmt::format("IntData / {} / {}", name, *i));
    } else if (const float* f = std::get_if<float>(&write._value)) {
      ShowDebugLog(fmt::format("FloatData / {} / {}", name, *f));
    } else {
      ShowDebugLog(fmt::format("StringData / {} / {}", name, std::get<std::string>(write._value)));
    }
  }
  // Must be set before the message below: the dialog's CompleteDataRead asks RestoreStored whether
  // to send DownloadCheck. A failed write still sends the message, so the dialog closes its panels
  // either way.
  _restoreStored = keys::WriteTogether(reading.writes);
  if (!_restoreStored) {
    Log::Error("Save document: the restore is in play but not yet on disk");
  }
  TellDialog("CompleteDataRead");
}

void GameDataSaveMgr::ShowDebugLog(const std::string& text) const {
  if (_showDebugLog) Log::Info("{}", text);
}

}  // namespace qm
