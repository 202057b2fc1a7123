#pragma once
// The web backup's HTTP client: the four requests to the backup server (upload, id check,
// document download, restore report) and what their plain-text answers mean. It sits on the
// backup scene's dialog object and reports to the dialog `GameDataWebMgr` by named messages
// through the dialog's static instance.
//
// Wire format: ids and passwords (which the dialog has checked to be letters, digits and
// "_") go into the query unescaped; the request hash is the MD5 of id + shared key in
// lowercase hex; answers are compared whole. The shared key is never logged, and neither are
// passwords (the request URLs that carry them are not logged either).
//
// Every request has a time-out, polled once per frame: the document download the 5 s of
// `timeOut`, the upload and the id check 30 s each; a request given up on is disposed and
// counts as a request error.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"

namespace eng {
class HttpRequest;
}

namespace qm {

class WebWwwMgr : public eng::Behaviour {
 public:
  // The server's answers, letter for letter.
  static constexpr const char* kUploaded = "Uploaded!";
  static constexpr const char* kAlreadyName = "AlreadyName";
  static constexpr const char* kDownloadOk = "download_ok";
  static constexpr const char* kAlreadyUsed = "It is already used data.";
  static constexpr const char* kWrongPassword = "The password is incorrect.";
  static constexpr const char* kNoData = "There is no data.";

  WebWwwMgr();

  std::string uploadDataURL;     // base URL + "usergamedata/dataupload.php"
  std::string downloadDataURL;   // base URL + "usergamedata/data/" (+ id + ".txt")
  std::string dataidcheckURL;    // base URL + "usergamedata/dataidcheck.php"
  std::string downloadcheckURL;  // base URL + "usergamedata/downloadcheck.php"
  std::string secretKey;         // the key shared with the server; only hashed, never sent
  float timeOut = 5.0f;          // seconds for the document download
  float uploadTimeOut = 30.0f;   // seconds for the upload
  float idCheckTimeOut = 30.0f;  // seconds for the id check (and the restore report)

  // Sets the four URLs from the server's base URL; a base without a final "/" gets one.
  void SetBaseUrl(std::string base);

  // Uploads the document under id and password; tells the dialog "ShowSaveLogText" and then
  // "CompleteDataSave" or "FailDataSave".
  eng::Task UploadUserData(std::string id, std::string password, std::string document);
  // The id check, then the document download; tells the dialog "CompleteDataLoad" with the
  // document, or "ShowLoadLogText" and "FailDataLoad".
  eng::Task DownloadUserData(std::string id, std::string password);
  // The restore report for id (also the named message "DownloadCheck"); only logged.
  eng::Task DownloadCheck(std::string id);
  // The request hash for an id.
  std::string Md5Sum(const std::string& text) const;

 private:
  // Waits for the request, tested once per frame before each frame's time is added: done, or
  // given up (disposed, *timedOut set) once the frames' times add up to more than `limit`.
  eng::Task Answer(std::shared_ptr<eng::HttpRequest> request, float limit, bool* timedOut);
  eng::Task DownloadDocument(std::string id);
};

}  // namespace qm
