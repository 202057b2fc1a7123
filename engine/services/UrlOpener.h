#pragma once
// Opening a URL with the device: a mail client for "mailto:", a browser for web pages. The
// engine logs and records every URL it is asked to open (Application::OpenURL); a run with a
// desktop also hands it to the opener its back end made (engine/backend/Backends.h), while a
// headless run opens nothing.
#include <string>

namespace eng {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Hands url to the desktop; false, with the reason in *error, when the desktop refused it.
  virtual bool Open(const std::string& url, std::string* error) = 0;
};

}  // namespace eng
