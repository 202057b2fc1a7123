#pragma once
// The boot scene's downloader of the word-list version file and the word-list file. The boot
// controller (the object named "InstallMgr") asks it by named message and it answers the same
// way: "CheckStateDataVersion" with the version text, "NewStateDateSave" with the word list,
// or "NotReadStateData" when a download failed or was rejected. A downloaded word list is
// accepted only when it passes the complete-list check (every word id from 0 to
// `_lastWordId`), because it replaces the stored list whole.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Message.h"

namespace qm {

class LoadDataFromWebB : public eng::Behaviour {
 public:
  static constexpr const char* kControllerName = "InstallMgr";

  LoadDataFromWebB();

  std::string _versionPath;  // URL of the version file ("LoadData_QMDV.txt")
  std::string _dataPath;     // URL of the word-list file ("LoadData_QMDD.txt")
  float timeOut = 3.0f;      // seconds allowed for one download
  int _lastWordId = 0;       // set in the scene: the last word id the word database reads

  // Handlers of "StartCheckDataVersion" and "ReadStateDataFromWeb".
  eng::Task StartCheckDataVersion();
  eng::Task ReadStateDataFromWeb();
  // Downloads url with the time-out and reports to the boot controller; what is 0 for the
  // version file, 1 for the word list.
  eng::Task DataLoadTimeOut(std::string url, int what);

 private:
  bool IsCompleteWordList(const std::string& text) const;
  static void Report(const char* message, eng::MessageArg arg = {});
};

}  // namespace qm
