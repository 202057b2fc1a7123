#pragma once
// The local stand-in for the two ad networks the game speaks to. Nothing is downloaded and
// nothing is tracked: banners are plain strips the window draws, and a full-screen or
// rewarded video is an in-game overlay ("Panel_AdVideo", closed with "Bn_AdClose") that
// reports honestly whether it was watched: a rewarded video earns its reward after
// kRewardSeconds of unscaled time on screen, and closing it earlier earns nothing.
#include <functional>
#include <map>
#include <string>

#include "engine/core/ObjRef.h"

namespace eng {

class LocalAdNetwork {
 public:
  static constexpr double kRewardSeconds = 5;
  enum class BannerSize { AdaptiveFullWidth, MediumRectangle };
  enum class BannerPosition { Bottom, Top };
  enum class VideoResult { Failed, Skipped, Finished };
  struct Banner {
    std::string unitId;
    BannerSize size = BannerSize::AdaptiveFullWidth;
    BannerPosition position = BannerPosition::Bottom;
    bool loaded = false;
    bool shown = false;
  };

  // --- the first network: banners, interstitials, rewarded videos ---
  void Initialize(const std::string& appId);
  bool IsInitialized() const { return _initialized; }
  int CreateBanner(const std::string& unitId, BannerSize size, BannerPosition position);
  void LoadBanner(int banner);
  void ShowBanner(int banner);
  void HideBanner(int banner);
  const std::map<int, Banner>& Banners() const { return _banners; }

  void LoadInterstitial(const std::string& unitId);
  bool IsInterstitialLoaded() const { return _interstitialLoaded; }
  // Shows the loaded interstitial; onClosed runs when the player closes it.
  void ShowInterstitial(std::function<void()> onClosed);
  void DestroyInterstitial() { _interstitialLoaded = false; }

  void LoadRewardedVideo(const std::string& unitId);
  bool IsRewardedVideoLoaded() const { return _rewardedLoaded; }
  // Shows the loaded rewarded video: onRewarded when it has been watched to the end,
  // onClosed when it is closed (rewarded or not). Showing uses up the loaded video.
  void ShowRewardedVideo(std::function<void()> onRewarded, std::function<void()> onClosed);

  // --- the second network: rewarded videos with a result ---
  bool IsSupported() const { return true; }
  bool IsSecondInitialized() const { return _secondInitialized; }
  void InitializeSecond(const std::string& gameId, bool testMode);
  bool IsReady(const std::string& placement = {}) const;
  void ShowSecond(const std::string& placement, std::function<void(VideoResult)> onResult);

  // Whether a video overlay is on screen now.
  bool OverlayShown() const { return static_cast<bool>(_overlay); }

 private:
  enum class Kind { Interstitial, Rewarded, SecondRewarded };
  void OpenOverlay(Kind kind, std::function<void()> onRewarded, std::function<void(bool)> onClosed);

  bool _initialized = false;
  bool _secondInitialized = false;
  bool _interstitialLoaded = false;
  bool _rewardedLoaded = false;
  std::map<int, Banner> _banners;
  int _lastBanner = 0;
  ObjRef _overlay;
};

class Ads {
 public:
  static LocalAdNetwork& Network();
};

}  // namespace eng
