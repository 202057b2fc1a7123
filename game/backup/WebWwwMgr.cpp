/*
 * Talks to the backup server over HTTP and turns the outcomes into named messages for the dialog.
 * Each request follows one pattern: build the URL, start it, await Answer with a time limit, then
 * test for timeout and failure before trusting the text. A restore takes two requests, a check of
 * id and password and then the document itself; DownloadCheck follows when the dialog finds the
 * restored data on disk. Each path through an upload or download ends in a message that takes the
 * dialog out of its waiting state, so a new branch must send one too.
 */
#include "game/backup/WebWwwMgr.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Md5.h"
#include "game/backup/GameDataWebMgr.h"

namespace qm {
using namespace eng;

namespace {

constexpr const char* kErrorLog = "There was an error ";

void TellDialog(const char* message, MessageArg arg = {}) {
  GameDataWebMgr* dialog = GameDataWebMgr::_gameDataWebMgr;
  if (!dialog) {
    Log::Warn("Web backup: no backup dialog to tell '{}'", message);
    return;
  }
  dialog->Object()->SendMessage(message, std::move(arg));
}

// What went wrong with a request that did not succeed, for the log.
std::string ErrorOf(const HttpRequest& request, bool timedOut, float limit) {
  return timedOut ? fmt::format("no answer within {} s", limit) : request.Error();
}

}  // namespace

WebWwwMgr::WebWwwMgr() {
  Handle("DownloadCheck", &WebWwwMgr::DownloadCheck);
}

void WebWwwMgr::SetBaseUrl(std::string base) {
  // The slash is added when missing, so a base with or without one gives the same URLs; an empty
  // base stays empty and leaves plain relative paths.
  if (!base.empty() && base.back() != '/') base += '/';
  uploadDataURL = base + "usergamedata/dataupload.php";
  downloadDataURL = base + "usergamedata/data/";
  dataidcheckURL = base + "usergamedata/dataidcheck.php";
  downloadcheckURL = base + "usergamedata/downloadcheck.php";
}

std::string WebWwwMgr::Md5Sum(const std::string& text) const {
  // std::string holds the text's UTF-8 bytes already.
  return Md5::HexDigest(text);
}

// Polls the request once a frame until it is done or the limit has passed. The request is shared
// by value, which keeps it alive across the waits; timedOut points at a local of the awaiting
// coroutine, which must stay suspended until this one ends.
Task WebWwwMgr::Answer(std::shared_ptr<HttpRequest> request, float limit, bool* timedOut) {
  *timedOut = false;
  double timer = 0;
  for (;;) {
    // Tested before the limit, so an answer that arrives in the very frame the time runs out still
    // counts.
    if (request->IsDone()) co_return;
    // The limit is looked at between frames and may be overrun by a frame: with a limit of 10 s
    // and frames of 0.5 s, the wait is given up at 10.5 s.
    if (timer > limit) {
      *timedOut = true;
      request->Dispose();
      co_return;
    }
    co_await NextFrame();
    timer += Time::DeltaTime();
  }
}

Task WebWwwMgr::UploadUserData(std::string id, std::string password, std::string document) {
  // Id and password enter the query as they are, which relies on the dialog's check of both: an
  // ampersand in either would split the query. The hash is taken over the id followed by
  // secretKey, as in the other two checks.
  const std::string url = fmt::format("{}?saveid={}&savepw={}&filename={}.txt&hash={}",
                                      uploadDataURL, id, password, id, Md5Sum(id + secretKey));
  HttpFilePart file{"file", id + ".txt", "text/txt", std::move(document)};
  std::shared_ptr<HttpRequest> request = Http::PostFile(url, file);
  bool timedOut = false;
  co_await Answer(request, uploadTimeOut, &timedOut);
  if (timedOut || !request->Succeeded()) {
    Log::Info("{}{}", kErrorLog, ErrorOf(*request, timedOut, uploadTimeOut));
    TellDialog("ShowSaveLogText", std::string(GameDataWebMgr::kSaveErrorMessage));
    TellDialog("FailDataSave");
  } else if (request->Text() == kUploaded) {
    Log::Info("Upload Success");
    TellDialog("ShowSaveLogText", std::string(GameDataWebMgr::kSaveCompletedMessage));
    // This ends the waiting state and opens the message box; the message before it just fills the
    // save form's own text line.
    TellDialog("CompleteDataSave");
  } else if (request->Text() == kAlreadyName) {
    Log::Info("The Id has already been used.");
    TellDialog("ShowSaveLogText", std::string(GameDataWebMgr::kNameUsedMessage));
    TellDialog("FailDataSave");
  } else {
    // Cut to 80 bytes, since an unexpected answer may be a whole error page.
    Log::Info("Upload: unexpected answer '{}'", request->Text().substr(0, 80));
    TellDialog("ShowSaveLogText", std::string(GameDataWebMgr::kSaveErrorMessage));
    TellDialog("FailDataSave");
  }
}

Task WebWwwMgr::DownloadUserData(std::string id, std::string password) {
  const std::string url = fmt::format("{}?saveid={}&savepw={}&hash={}", dataidcheckURL, id,
                                      password, Md5Sum(id + secretKey));
  std::shared_ptr<HttpRequest> request = Http::Get(url);
  bool timedOut = false;
  co_await Answer(request, idCheckTimeOut, &timedOut);
  const std::string& answer = request->Text();
  if (timedOut || !request->Succeeded()) {
    Log::Info("{}{}", kErrorLog, ErrorOf(*request, timedOut, idCheckTimeOut));
  } else if (answer == kDownloadOk) {
    Log::Info("download start ok");
    // DownloadDocument reports the outcome itself, so nothing is sent here, and the dialog stays
    // in its waiting state across both requests.
    co_await DownloadDocument(std::move(id));
    co_return;
  } else if (answer == kAlreadyUsed || answer == kWrongPassword || answer == kNoData) {
    Log::Info("{}", answer);
    const char* shown = answer == kAlreadyUsed     ? GameDataWebMgr::kDataUsedMessage
                        : answer == kWrongPassword ? GameDataWebMgr::kWrongPasswordMessage
                                                   : GameDataWebMgr::kNoDataMessage;
    TellDialog("ShowLoadLogText", std::string(shown));
    TellDialog("FailDataLoad");
    co_return;
  } else {
    Log::Info("{}", answer.substr(0, 80));
  }
  // Reached after a failed or late request and after an answer that is none of the known ones; the
  // other branches have returned.
  TellDialog("ShowLoadLogText", std::string(GameDataWebMgr::kLoadErrorMessage));
  TellDialog("FailDataLoad");
}

Task WebWwwMgr::DownloadDocument(std::string id) {
  const std::string url = downloadDataURL + id + ".txt";
  Log::Info("{}", url);
  std::shared_ptr<HttpRequest> request = Http::Get(url);
  bool timedOut = false;
  co_await Answer(request, timeOut, &timedOut);
  const std::string& text = request->Text();
  if (timedOut || !request->Succeeded()) {
    Log::Info("{}{}", kErrorLog, ErrorOf(*request, timedOut, timeOut));
    Log::Info("download failed");
  } else if (text.empty() || (text.size() > 1 && text[1] == '!')) {
    Log::Info("no file. download failed");
  } else {
    Log::Info("download successed");
    TellDialog("CompleteDataLoad", text);
    co_return;
  }
  TellDialog("ShowLoadLogText", std::string(GameDataWebMgr::kLoadErrorMessage));
  TellDialog("FailDataLoad");
}

Task WebWwwMgr::DownloadCheck(std::string id) {
  const std::string url =
      fmt::format("{}?saveid={}&hash={}", downloadcheckURL, id, Md5Sum(id + secretKey));
  std::shared_ptr<HttpRequest> request = Http::Get(url);
  bool timedOut = false;
  co_await Answer(request, idCheckTimeOut, &timedOut);
  // The outcome goes to the log alone: the restore is already complete, so the dialog has nothing
  // to undo or wait for.
  if (timedOut || !request->Succeeded()) {
    Log::Info("{}{}", kErrorLog, ErrorOf(*request, timedOut, idCheckTimeOut));
  } else {
    Log::Info("download check ok");
  }
}

}  // namespace qm
