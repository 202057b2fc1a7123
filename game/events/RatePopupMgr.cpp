/*
 * Slides the rating prompt in and out and opens the store page that fits the platform. Opening the
 * prompt writes 1 to the stored key; a later Start reads that key and passes it to the battle
 * controller, which so learns that the prompt was opened before. Both ways out of the prompt move
 * the panel to x -1500.
 */
#include "game/events/RatePopupMgr.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Config.h"
#include "engine/ui/SpringPosition.h"
#include "game/core/PlayerKeys.h"

namespace qm {
using namespace eng;

RatePopupMgr::RatePopupMgr() {
  Handle("OpenRatePopup", &RatePopupMgr::OpenRatePopup);
  Handle("OpenRatingPage", &RatePopupMgr::OpenRatingPage);
  Handle("NoThanks", &RatePopupMgr::NoThanks);
}

void RatePopupMgr::Start() {
  keys::kRateIt.CreateIfAbsent();
  const int rated = keys::kRateIt.Get();
  SceneObject* battle = _battleController.Get();
  // A stored value other than 0 or 1 sends nothing to the controller.
  if (battle && (rated == 0 || rated == 1)) battle->SendMessage("SetRateIt", rated);
}

void RatePopupMgr::OpenRatePopup() {
  if (SceneObject* panel = panelRatePopup.Get()) SpringPosition::Begin(panel, {0, 0, 0});
  keys::kRateIt.Set(1);
}

void RatePopupMgr::OpenRatingPage() {
  if (SceneObject* panel = panelRatePopup.Get()) SpringPosition::Begin(panel, {-1500, 0, 0});
  const std::string& platform = Application::Platform();
  if (platform == "Android") {
    const std::string& page = Config::Get("store.android_page");
    if (!page.empty()) Application::OpenURL(page + "?id=" + Application::Identifier());
  } else if (platform == "IPhonePlayer") {
    const std::string& page = Config::Get("store.ios_page");
    if (!page.empty()) Application::OpenURL(page);
  }
}

void RatePopupMgr::NoThanks() {
  if (SceneObject* panel = panelRatePopup.Get()) SpringPosition::Begin(panel, {-1500, 0, 0});
}

}  // namespace qm
