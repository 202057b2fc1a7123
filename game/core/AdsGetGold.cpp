/*
 * Runs one rewarded video at a time and turns its result into a message for the shop or the
 * battle. ShowAdStart raises the busy flag, ShowRewardedAd starts the video or lowers the flag
 * again, and HandleShowResult lowers it at the end, whatever the result.
 */
#include "game/core/AdsGetGold.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/services/Config.h"

namespace qm {
using namespace eng;

AdsGetGold* AdsGetGold::_adsGetGold = nullptr;

AdsGetGold::AdsGetGold() {
  Handle("ShowAdStart", &AdsGetGold::ShowAdStart);
}

void AdsGetGold::Awake() {
  _adsGetGold = this;
}

void AdsGetGold::OnDestroy() {
  // If the next scene's manager has already registered itself, the old one's destruction leaves
  // that registration alone.
  if (_adsGetGold == this) _adsGetGold = nullptr;
}

void AdsGetGold::Start() {
  _gameId = Config::Get("ads.game_id");
  testMode = false;
  _onShow = false;
  LocalAdNetwork& ads = Ads::Network();
  // Each scene's manager runs this, but the network keeps its initialized state, so later ones
  // skip it.
  if (ads.IsSupported() && !ads.IsSecondInitialized()) ads.InitializeSecond(_gameId, testMode);
}

void AdsGetGold::ShowAdStart() {
  if (!Ads::Network().IsReady() || _onShow) return;
  _onShow = true;
  ShowRewardedAd();
}

void AdsGetGold::ShowRewardedAd() {
  LocalAdNetwork& ads = Ads::Network();
  if (!ads.IsReady(kPlacement)) {
    // Nothing starts, so nothing will report an end: the control must stay usable.
    Log::Info("Second ad network: no '{}' ready", kPlacement);
    _onShow = false;
    return;
  }
  ads.ShowSecond(kPlacement, &AdsGetGold::HandleShowResult);
}

void AdsGetGold::HandleShowResult(LocalAdNetwork::VideoResult result) {
  // Cleared before the result is examined, because the failed and skipped cases return early. The
  // manager may be gone by then, hence the check.
  if (_adsGetGold) _adsGetGold->_onShow = false;
  switch (result) {
    case LocalAdNetwork::VideoResult::Failed:
      Log::Error("The ad failed to be shown.");
      return;
    case LocalAdNetwork::VideoResult::Skipped:
      Log::Warn("The ad was skipped before reaching the end.");
      return;
    case LocalAdNetwork::VideoResult::Finished:
      Log::Info("The ad was successfully shown.");
      break;
  }
  const std::string& scene = Scenes::ActiveName();
  const char* target = scene == "Intro" ? "ShopMgr" : scene == "Main" ? "SystemMgr" : nullptr;
  // Only the two scenes above have a receiver; elsewhere a finished video grants nothing.
  if (!target) return;
  SceneObject* receiver = Engine::Current().Tree().Find(target);
  if (!receiver) {
    Log::Info("Second ad network: no '{}' to receive the reward", target);
    return;
  }
  receiver->SendMessage(scene == "Intro" ? "GetFreeRuby" : "SeeAdsAndDoubleGold");
}

}  // namespace qm
