#pragma once
// The download with time-out that the web data downloaders share. One GET of a URL, tested
// once per frame: a finished request ends the loop; otherwise, once the frame times added up
// exceed the time-out (tested before the frame's time is added), the download has failed and
// the request is disposed. A finished answer is accepted only when its final status, after
// redirects, is 2xx and its text begins with an XML declaration; anything else (no network,
// an error page, an empty body, even an XML error page) counts as a missing file.
//
//   WebDataDownload download;
//   co_await download.DataLoadTimeOut(url, 3.0f);
//   if (download.Accepted()) Use(download.Text());
#include <string>
#include <string_view>

#include "engine/core/Coroutine.h"

namespace qm {

class WebDataDownload {
 public:
  static constexpr const char* kSucceededLog = "다운로드 성공";
  static constexpr const char* kMissingLog = "파일 없음. 다운로드 실패";
  static constexpr const char* kTimedOutLog = "다운로드 실패";

  // Runs the download; await it. Afterwards Accepted() and Text() hold the outcome.
  eng::Task DataLoadTimeOut(std::string url, float timeOut);

  bool Accepted() const { return _accepted; }
  // The accepted text; empty otherwise.
  const std::string& Text() const { return _text; }

  // Whether a web data text is an XML document by its start: "<?xml".
  static bool BeginsWithXml(std::string_view text);

 private:
  bool _accepted = false;
  std::string _text;
};

}  // namespace qm
