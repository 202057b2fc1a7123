/*
 * Creates the banners and preloads the full-screen ads at start, then shows them on request. A
 * single registered instance serves all scenes. The network's callbacks are static and reach the
 * manager through that registration, so they do nothing to it once it is gone. Closing a
 * full-screen ad loads its successor, and rewards leave as named messages to an object of the
 * active scene.
 */
#include "game/core/AdMobManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/services/Config.h"
#include "engine/services/LocalAdNetwork.h"

namespace qm {
using namespace eng;

AdMobManager* AdMobManager::_adMobManager = nullptr;

void AdMobManager::Awake() {
  Object()->MarkPersistent();
  // A second manager, such as one created when its scene loads again, removes itself and leaves
  // the registered one in place. The flag stops its Start from requesting a second set of ads
  // should that still run.
  if (_adMobManager && _adMobManager != this) {
    _duplicate = true;
    Object()->Tree().Destroy(Object());
    return;
  }
  _adMobManager = this;
}

void AdMobManager::OnDestroy() {
  // A destroyed duplicate must not clear the registration of the manager that stays.
  if (_adMobManager == this) _adMobManager = nullptr;
}

void AdMobManager::Start() {
  if (_duplicate) return;
  _appId = Config::Get("ads.app_id");
  _bannerId = Config::Get("ads.banner_id");
  _bannerIdB = Config::Get("ads.banner_b_id");
  _interstitialId = Config::Get("ads.interstitial_id");
  _rewardedVideoId = Config::Get("ads.rewarded_video_id");
  // The ids are read first and the network is initialized before the first request, as each
  // request uses both.
  Ads::Network().Initialize(_appId);
  RequestBannerAd();
  RequestBannerAdB();
  RequestInterstitialAd();
  RequestRewardedVideo();
}

void AdMobManager::RequestBannerAd() {
  auto& ads = Ads::Network();
  bannerView = ads.CreateBanner(_bannerId, LocalAdNetwork::BannerSize::AdaptiveFullWidth,
                                LocalAdNetwork::BannerPosition::Bottom);
  ads.LoadBanner(bannerView);
  ads.ShowBanner(bannerView);
}

void AdMobManager::RequestBannerAdB() {
  auto& ads = Ads::Network();
  bannerViewB = ads.CreateBanner(_bannerIdB, LocalAdNetwork::BannerSize::MediumRectangle,
                                 LocalAdNetwork::BannerPosition::Top);
  ads.LoadBanner(bannerViewB);
  // Loaded but kept hidden, so ShowBannerAdB can bring it up without waiting for a load.
  ads.HideBanner(bannerViewB);
}

void AdMobManager::RequestInterstitialAd() {
  Ads::Network().LoadInterstitial(_interstitialId);
}

void AdMobManager::RequestRewardedVideo() {
  Ads::Network().LoadRewardedVideo(_rewardedVideoId);
}

void AdMobManager::ShowRewardAd() {
  auto& ads = Ads::Network();
  // Without a loaded video the call does nothing: no reward, no callback and no new request.
  if (!ads.IsRewardedVideoLoaded()) return;
  ads.ShowRewardedVideo(&AdMobManager::HandleRewardBasedVideoRewarded, [] {
    // Closed, rewarded or not: have the next video ready.
    if (_adMobManager) _adMobManager->RequestRewardedVideo();
  });
}

// The reward goes where the player is: free rubies in the lobby, doubled gold in a battle.
void AdMobManager::HandleRewardBasedVideoRewarded() {
  // The scene is read when the reward arrives, not when the video was started; in a scene other
  // than these two nothing is granted.
  const std::string& scene = Scenes::ActiveName();
  if (scene == "Intro") {
    SceneObject* shop = Engine::Current().Tree().Find("ShopMgr");
    if (shop) {
      shop->SendMessage("GetRewardRuby");
    } else {
      Log::Info("Ad reward: there is no shop in this lobby to credit");
    }
  } else if (scene == "Main") {
    if (SceneObject* battle = Engine::Current().Tree().Find("SystemMgr")) {
      battle->SendMessage("SeeAdsAndDoubleGold");
    } else {
      Log::Info("Ad reward: there is no battle controller to double the gold");
    }
  }
}

void AdMobManager::ShowInterstitialAd() {
  auto& ads = Ads::Network();
  if (ads.IsInterstitialLoaded()) {
    ads.ShowInterstitial(&AdMobManager::HandleOnInterstitialAdClosed);
  } else {
    // Nothing is shown this time; the request prepares an ad for a later call.
    RequestInterstitialAd();
  }
}

void AdMobManager::HandleOnInterstitialAdClosed() {
  Log::Info("HandleOnInterstitialAdClosed event received.");
  // The shown ad is released before the next one is loaded, as the network is addressed here
  // without a handle for a particular interstitial.
  Ads::Network().DestroyInterstitial();
  if (_adMobManager) _adMobManager->RequestInterstitialAd();
}

void AdMobManager::ShowBannerAd() {
  Ads::Network().ShowBanner(bannerView);
}
void AdMobManager::HideBannerAd() {
  // The handle is 0 until Start has created the banner, so hiding it earlier is a no-op.
  if (bannerView) Ads::Network().HideBanner(bannerView);
}
void AdMobManager::ShowBannerAdB() {
  Ads::Network().ShowBanner(bannerViewB);
}
void AdMobManager::HideBannerAdB() {
  if (bannerViewB) Ads::Network().HideBanner(bannerViewB);
}

}  // namespace qm
