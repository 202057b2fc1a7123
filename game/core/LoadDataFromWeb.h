#pragma once
// The lobby's downloader of the post file: when first active it downloads `path` with its
// time-out and hands an accepted document to the mailbox controller, the scene object
// "PostMgr", as the named message "CallPost". A failed or rejected download goes to nobody:
// the mailbox stays empty for this lobby visit.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"

namespace qm {

class LoadDataFromWeb : public eng::Behaviour {
 public:
  static constexpr const char* kMailboxObject = "PostMgr";

  std::string path;      // URL of the post file ("LoadData_QuillmoorWords.txt")
  float timeOut = 5.0f;  // seconds allowed for the download

  void Start() override;
  eng::Task DataLoadTimeOut();
};

}  // namespace qm
