/*
 * Runs a download on request and turns its outcome into one named message to the boot controller.
 * Both handlers go through DataLoadTimeOut, where a number selects how the text is judged: version
 * text is passed on as it is, a word list must first pass IsCompleteWordList.
 */
#include "game/core/LoadDataFromWebB.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/core/WebDataDownload.h"
#include "game/core/WordListCheck.h"

using namespace eng;

namespace qm {

LoadDataFromWebB::LoadDataFromWebB() {
  Handle("StartCheckDataVersion", &LoadDataFromWebB::StartCheckDataVersion);
  Handle("ReadStateDataFromWeb", &LoadDataFromWebB::ReadStateDataFromWeb);
}

Task LoadDataFromWebB::StartCheckDataVersion() {
  co_await DataLoadTimeOut(_versionPath, 0);
}

Task LoadDataFromWebB::ReadStateDataFromWeb() {
  co_await DataLoadTimeOut(_dataPath, 1);
}

Task LoadDataFromWebB::DataLoadTimeOut(std::string url, int what) {
  WebDataDownload download;
  co_await download.DataLoadTimeOut(std::move(url), timeOut);
  if (!download.Accepted()) {
    Report("NotReadStateData");
  } else if (what == 0) {
    Report("CheckStateDataVersion", download.Text());
  } else if (IsCompleteWordList(download.Text())) {
    Report("NewStateDateSave", download.Text());
  } else {
    // An incomplete list gets the same answer as a failed download, so the controller has one
    // failure message to handle.
    Log::Info("{}", WebDataDownload::kMissingLog);
    Report("NotReadStateData");
  }
}

bool LoadDataFromWebB::IsCompleteWordList(const std::string& text) const {
  // The check takes a count, hence the one added: a last id of 684 asks for 685 ids.
  WordListCheck check(WordListCheck::DefaultLanguages(), _lastWordId + 1,
                      WordListCheck::Strength::Download);
  if (check.Run(text)) return true;
  Log::Warn("The downloaded word list is refused: {}", check.Reason());
  return false;
}

void LoadDataFromWebB::Report(const char* message, MessageArg arg) {
  // Found through the engine because this method is static and has no Object() of its own.
  SceneObject* controller = Engine::Current().Tree().Find(kControllerName);
  if (!controller) {
    Log::Error("No \"{}\" object to report \"{}\" to", kControllerName, message);
    return;
  }
  controller->SendMessage(message, std::move(arg));
}

}  // namespace qm
