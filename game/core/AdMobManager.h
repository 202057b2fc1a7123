#pragma once
// The manager of the first ad network, kept for the whole run: a bottom banner, a second
// banner shown while the battle is paused, interstitials and rewarded videos. A rewarded
// video watched to the end becomes free rubies in the lobby and doubled gold in the battle.
#include <string>

#include "engine/core/Behaviour.h"

namespace qm {

class AdMobManager : public eng::Behaviour {
 public:
  static AdMobManager* _adMobManager;

  // Ids of the network's app and ad units (configuration values).
  std::string _appId, _bannerId, _bannerIdB, _interstitialId, _rewardedVideoId;
  int bannerView = 0, bannerViewB = 0;  // the network's banner handles (0: none)

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowRewardAd();
  void ShowInterstitialAd();
  void ShowBannerAd();
  void HideBannerAd();
  void ShowBannerAdB();
  void HideBannerAdB();

 private:
  void RequestBannerAd();
  void RequestBannerAdB();
  void RequestInterstitialAd();
  void RequestRewardedVideo();
  static void HandleRewardBasedVideoRewarded();
  static void HandleOnInterstitialAdClosed();
  bool _duplicate = false;
};

}  // namespace qm
