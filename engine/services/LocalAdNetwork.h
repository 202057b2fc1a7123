#pragma once
// The local stand-in for the two ad networks the game speaks to. Nothing is downloaded and
// nothing is tracked: banners are plain strips the window draws, and a full-screen or
// rewarded video is an in-game overlay ("Panel_AdVideo", closed with "Bn_AdClose") that
// reports honestly whether it was watched: a rewarded video earns its reward after
// kRewardSeconds of unscaled time on screen, and closing it earlier earns nothing.
//
// Each network can be put into a state where its ads never arrive or fail as they start
// (from a test, or by the configuration values "ads.local_first" and "ads.local_second":
// "ready", "nothing_loaded" or "fails"), so that the paths where nothing is shown run too.
// A placement of the second network can also be held unready on its own.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/core/ObjRef.h"

namespace eng {

class ConfigValues;

class LocalAdNetwork {
 public:
  static constexpr double kRewardSeconds = 5;
  // The placement the second network's default ad readiness refers to.
  static constexpr const char* kDefaultPlacement = "";
  // How a network's ads behave.
  enum class Availability {
    Ready,          // loads succeed, videos show
    NothingLoaded,  // loads never fill: nothing is ever loaded or ready
    Fails,          // loads succeed, but every ad fails as it starts (closed at once, unwatched)
  };
  enum class Network { First, Second };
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

  // --- how the stand-in behaves ---
  // Takes "ads.local_first" and "ads.local_second" from the configuration; an unknown value
  // is logged and leaves the network ready.
  void Configure(const ConfigValues& config);
  // Reads a configuration text ("ready", "nothing_loaded", "fails"); false for another.
  static bool ParseAvailability(const std::string& text, Availability& out);
  void SetAvailability(Network network, Availability availability);
  Availability GetAvailability(Network network) const {
    return network == Network::First ? _first : _second;
  }
  // Holds one placement of the second network unready (or ready again).
  void SetPlacementReady(const std::string& placement, bool ready);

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
  // Shows the loaded interstitial; onClosed runs when the player closes it (at once when it
  // fails to start).
  void ShowInterstitial(std::function<void()> onClosed);
  void DestroyInterstitial() { _interstitialLoaded = false; }

  void LoadRewardedVideo(const std::string& unitId);
  bool IsRewardedVideoLoaded() const { return _rewardedLoaded; }
  // Shows the loaded rewarded video: onRewarded when it has been watched to the end,
  // onClosed when it is closed (rewarded or not; at once, unrewarded, when it fails to
  // start). Showing uses up the loaded video. Nothing happens while another video shows.
  void ShowRewardedVideo(std::function<void()> onRewarded, std::function<void()> onClosed);

  // --- the second network: rewarded videos with a result ---
  bool IsSupported() const { return true; }
  bool IsSecondInitialized() const { return _secondInitialized; }
  void InitializeSecond(const std::string& gameId, bool testMode);
  // Whether an ad is ready for a placement (the default one when none is named). The
  // second network keeps its placements filled, also while one of its videos shows.
  bool IsReady(const std::string& placement = kDefaultPlacement) const;
  // Shows a video of the placement; onResult reports it: Finished when watched to the end,
  // Skipped when closed earlier, Failed at once when it cannot start (not ready, failing, or
  // another video on screen).
  void ShowSecond(const std::string& placement, std::function<void(VideoResult)> onResult);

  // Whether a video overlay is on screen now.
  bool OverlayShown() const { return static_cast<bool>(_overlay); }

 private:
  enum class Kind { Interstitial, Rewarded, SecondRewarded };
  void OpenOverlay(Kind kind, std::function<void()> onRewarded, std::function<void(bool)> onClosed);

  Availability _first = Availability::Ready;
  Availability _second = Availability::Ready;
  std::set<std::string> _unreadyPlacements;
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
