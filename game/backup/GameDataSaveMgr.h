#pragma once
// The save document of the web backup: writes the document for the current store contents
// and reads a downloaded one back. It sits on the backup scene's dialog object beside
// `GameDataWebMgr` and reports to it.
//
// A restore is checked whole before the player is asked to confirm it: `ReadHeader` reads
// and checks the entire document (SaveDocument::Read) and only a document that would be
// written completely is offered. `ReadData`, after the confirmation, writes it as one change
// of the store, so a restore is never half done.
#include <string>

#include "engine/core/Behaviour.h"
#include "game/core/PlayerKeys.h"

namespace qm {

class GameDataSaveMgr : public eng::Behaviour {
 public:
  static constexpr const char* kNotSuitableMessage =
      "This data is not suitable for the current game.";

  std::string _loadData;       // the downloaded document to read
  bool _showDebugLog = false;  // scene setting: ShowDebugLog writes to the log
  std::string _appIdThis;      // the running application's identifier, taken when first active

  void Awake() override;

  // The document for the current store contents, or "" (logged) in the unexpected case that
  // the finished text does not read back as a whole document of this game.
  std::string SaveData();
  // The data line of one key: its stored value in its format.
  std::string NodeDataText(const keys::KeyInfo& key);
  // Checks the whole of `_loadData`: hands its save date to the dialog for confirmation, or
  // shows the dialog "This data is not suitable for the current game." and reads nothing.
  void ReadHeader();
  // Writes the keys of `_loadData` (checked again first) in one store transaction and tells
  // the dialog "CompleteDataRead"; a document that is refused writes nothing.
  void ReadData();
  // Whether the last ReadData reached the disk. When the store could not write it, the
  // restored values are in play and wait to be written with the next save (the store's
  // notice tells the player); the backup is then not reported as used.
  bool RestoreStored() const { return _restoreStored; }
  void ShowDebugLog(const std::string& text) const;

 private:
  bool _restoreStored = false;
};

}  // namespace qm
