/*
 * Downloads one file when the component starts and passes its text as a message to a named scene
 * object.
 */
#include "game/core/LoadDataFromWeb.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "game/core/WebDataDownload.h"

using namespace eng;

namespace qm {

void LoadDataFromWeb::Start() {
  StartCoroutine(DataLoadTimeOut());
}

Task LoadDataFromWeb::DataLoadTimeOut() {
  WebDataDownload download;
  co_await download.DataLoadTimeOut(path, timeOut);
  if (!download.Accepted()) co_return;
  // Looked up only after the wait, so the mailbox is the one present when the text arrives.
  SceneObject* mailbox = Object()->Tree().Find(kMailboxObject);
  if (!mailbox) {
    Log::Info("Post file received ({} bytes); there is no mailbox to hand it to",
              download.Text().size());
    co_return;
  }
  mailbox->SendMessage("CallPost", download.Text());
}

}  // namespace qm
