/*
 * Plays the part of two ad networks inside the game: it draws a pretend video over the scene and
 * reports the outcome through callbacks. An availability for each network, set by configuration or
 * by call, decides whether ads load, show or fail. The first network needs a load before each
 * show, while the second is asked by placement and must have been initialised. Both end in
 * OpenOverlay, which builds the panel and hands the callbacks to its AdOverlay. That component
 * counts the time, grants the reward and, on closing, reports whether it was earned.
 */
#include "engine/services/LocalAdNetwork.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/Config.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"

namespace eng {
namespace {

// The overlay's conduct: counts unscaled time on screen, pays the reward once when a
// rewarded video has run long enough, and closes on its close button.
class AdOverlay : public Behaviour {
 public:
  // The name must match the one the close button is given in OpenOverlay.
  AdOverlay() { Handle("CloseAd", &AdOverlay::Close); }
  bool _rewarded = false;  // a rewarded video (false: a full-screen ad)
  // Empty for full-screen ads and for the second network, which learns of the reward only through
  // _onClosed.
  std::function<void()> _onRewarded;
  // Receives true when the reward was earned before closing.
  std::function<void(bool)> _onClosed;
  ObjRef _countdown;

  // The reward is decided before the label is written, so the text changes in the same frame. The
  // small tolerance accepts a sum of frame times that rounding left a hair short. _earned is set
  // before the callback, which therefore runs once, while the video is still on screen.
  void Update() override {
    _onScreen += Time::UnscaledDeltaTime();
    if (_rewarded && !_earned && _onScreen + 1e-6 >= LocalAdNetwork::kRewardSeconds) {
      _earned = true;
      Log::Info("Ad: rewarded video watched to the end");
      if (_onRewarded) _onRewarded();
    }
    if (auto* o = _countdown.Get()) {
      if (auto* label = o->GetComponent<Label>()) {
        // Rounded up, so 2.3 seconds left reads "3 s", and 0 does not appear before the reward is
        // earned.
        const int left = static_cast<int>(std::ceil(LocalAdNetwork::kRewardSeconds - _onScreen));
        label->SetText(!_rewarded ? "Close the ad to go on"
                       : _earned  ? "Reward earned: close the video"
                                  : "Reward in " + std::to_string(left) + " s");
      }
    }
  }

  // A second press does nothing, so the closing callback runs once at most. Closing early is
  // allowed and reports false.
  void Close() {
    if (_closed) return;
    _closed = true;
    Log::Info("Ad: video closed {}", _earned ? "after the reward" : "early");
    Engine::Current().Tree().Destroy(Object());
    if (_onClosed) _onClosed(_earned);
  }

 private:
  double _onScreen = 0;
  bool _earned = false;
  bool _closed = false;
};

SceneObject* MakeLabel(SceneObject* parent, const char* name, std::string text, float y, int size) {
  SceneObject* o = parent->CreateChild(name);
  o->SetLocalPosition({0, y});
  o->AddComponent<LayoutRect>(640, 80);
  o->AddComponent<Label>(std::move(text), size, Color::Hex(0xffffff));
  return o;
}

const char* NameOf(LocalAdNetwork::Network network) {
  return network == LocalAdNetwork::Network::First ? "first" : "second";
}

}  // namespace

// --- how the stand-in behaves ---

bool LocalAdNetwork::ParseAvailability(const std::string& text, Availability& out) {
  // Only these exact spellings match: "Ready" is refused. On a refusal `out` keeps its value.
  if (text == "ready") {
    out = Availability::Ready;
  } else if (text == "nothing_loaded") {
    out = Availability::NothingLoaded;
  } else if (text == "fails") {
    out = Availability::Fails;
  } else {
    return false;
  }
  return true;
}

// The two settings are independent: a missing key or an unknown word leaves that network as it
// was, and the other is still read.
void LocalAdNetwork::Configure(const ConfigValues& config) {
  const struct {
    const char* key;
    Network network;
  } settings[] = {{"ads.local_first", Network::First}, {"ads.local_second", Network::Second}};
  for (const auto& s : settings) {
    if (!config.Has(s.key)) continue;
    Availability availability = Availability::Ready;
    if (!ParseAvailability(config.Get(s.key), availability)) {
      Log::Warn("Configuration: '{}' is '{}', not ready, nothing_loaded or fails; the {} ad "
                "network stays ready",
                s.key, config.Get(s.key), NameOf(s.network));
      continue;
    }
    SetAvailability(s.network, availability);
  }
}

void LocalAdNetwork::SetAvailability(Network network, Availability availability) {
  (network == Network::First ? _first : _second) = availability;
  // Only the first network keeps loaded flags; IsReady reads the second's state directly. Fails
  // leaves the flags alone, so an ad already loaded fails when it is shown.
  if (network == Network::First && availability == Availability::NothingLoaded) {
    // What was loaded before stays usable on a real network too; the stand-in drops it so the
    // state takes effect at once.
    _interstitialLoaded = _rewardedLoaded = false;
  }
  // Indexed by the enum's value, so the order must follow the declaration of Availability.
  const char* names[] = {"ready", "nothing loaded", "failing"};
  Log::Info("Ad network (local stand-in): the {} network is {}", NameOf(network),
            names[static_cast<int>(availability)]);
}

// Only unready placements are stored, so one that was never named here counts as ready.
void LocalAdNetwork::SetPlacementReady(const std::string& placement, bool ready) {
  if (ready) {
    _unreadyPlacements.erase(placement);
  } else {
    _unreadyPlacements.insert(placement);
  }
}

// --- the first network ---

void LocalAdNetwork::Initialize(const std::string& appId) {
  _initialized = true;
  Log::Info("Ad network (local stand-in) ready for '{}'", appId);
}

// Each call takes the next number, so a new banner does not replace an earlier one. It starts
// neither loaded nor shown.
int LocalAdNetwork::CreateBanner(const std::string& unitId, BannerSize size,
                                 BannerPosition position) {
  const int id = ++_lastBanner;
  _banners[id] = Banner{unitId, size, position, false, false};
  return id;
}

void LocalAdNetwork::LoadBanner(int banner) {
  // An unknown id is ignored; indexing the map instead would create an empty banner for it.
  if (auto it = _banners.find(banner); it != _banners.end()) it->second.loaded = true;
}

void LocalAdNetwork::ShowBanner(int banner) {
  if (auto it = _banners.find(banner); it != _banners.end()) it->second.shown = true;
}

void LocalAdNetwork::HideBanner(int banner) {
  if (auto it = _banners.find(banner); it != _banners.end()) it->second.shown = false;
}

// A network set to Fails still loads, so that the failure comes at the show. Loading twice still
// allows one show only.
void LocalAdNetwork::LoadInterstitial(const std::string&) {
  if (_first == Availability::NothingLoaded) {
    Log::Info("Ad: no interstitial to load");
    return;
  }
  _interstitialLoaded = true;
}

// With nothing loaded, or a video already up, this returns without calling onClosed. The loaded ad
// is used up only past that check, so a show refused because of another video can be tried again
// later.
void LocalAdNetwork::ShowInterstitial(std::function<void()> onClosed) {
  if (!_interstitialLoaded || OverlayShown()) return;
  _interstitialLoaded = false;
  if (_first == Availability::Fails) {
    Log::Info("Ad: the interstitial failed to start");
    if (onClosed) onClosed();
    return;
  }
  OpenOverlay(Kind::Interstitial, {}, [onClosed](bool) {
    if (onClosed) onClosed();
  });
}

void LocalAdNetwork::LoadRewardedVideo(const std::string&) {
  if (_first == Availability::NothingLoaded) {
    Log::Info("Ad: no rewarded video to load");
    return;
  }
  _rewardedLoaded = true;
}

// Follows the same rules as ShowInterstitial. A failed start calls onClosed alone, so the caller
// must grant the reward from onRewarded and not take closing as proof of it.
void LocalAdNetwork::ShowRewardedVideo(std::function<void()> onRewarded,
                                       std::function<void()> onClosed) {
  if (!_rewardedLoaded || OverlayShown()) return;
  _rewardedLoaded = false;
  if (_first == Availability::Fails) {
    Log::Info("Ad: the rewarded video failed to start");
    if (onClosed) onClosed();
    return;
  }
  OpenOverlay(Kind::Rewarded, std::move(onRewarded), [onClosed](bool) {
    if (onClosed) onClosed();
  });
}

// --- the second network ---

void LocalAdNetwork::InitializeSecond(const std::string& gameId, bool testMode) {
  _secondInitialized = true;
  Log::Info("Second ad network (local stand-in) ready for '{}'{}", gameId,
            testMode ? " in test mode" : "");
}

// Fails does not count against readiness: a placement can be ready here and still be refused by
// ShowSecond.
bool LocalAdNetwork::IsReady(const std::string& placement) const {
  return _secondInitialized && _second != Availability::NothingLoaded &&
         !_unreadyPlacements.count(placement);
}

void LocalAdNetwork::ShowSecond(const std::string& placement,
                                std::function<void(VideoResult)> onResult) {
  // The first reason that applies is the one logged. Unlike the first network, every refusal is
  // answered, with Failed, before this call returns.
  const char* refusal = !IsReady(placement)             ? "is not ready"
                        : _second == Availability::Fails ? "failed to start"
                        : OverlayShown()                 ? "cannot start over another video"
                                                         : nullptr;
  if (refusal) {
    Log::Info("Ad: the second network's '{}' {}", placement, refusal);
    if (onResult) onResult(VideoResult::Failed);
    return;
  }
  // The result comes when the video is closed, not when the reward is earned: Finished if it ran
  // long enough, Skipped if not.
  OpenOverlay(Kind::SecondRewarded, {}, [onResult](bool earned) {
    if (onResult) onResult(earned ? VideoResult::Finished : VideoResult::Skipped);
  });
}

// --- the video on screen ---

void LocalAdNetwork::OpenOverlay(Kind kind, std::function<void()> onRewarded,
                                 std::function<void(bool)> onClosed) {
  SceneTree& tree = Engine::Current().Tree();
  tree.BeginBuild();
  SceneObject* panel = tree.Create("Panel_AdVideo");
  panel->MarkPersistent();  // drawn above the scene, and kept if the scene changes under it
  panel->AddComponent<LayoutRect>(720, 1280);
  panel->AddComponent<Sprite>("Ad_Backdrop", Color(0.05f, 0.06f, 0.1f, 0.94f));
  panel->AddComponent<Button>();  // swallows touches meant for the scene below
  auto* overlay = panel->AddComponent<AdOverlay>();
  // True for both networks' rewarded kinds, so the second network's video has the countdown too.
  overlay->_rewarded = kind != Kind::Interstitial;
  overlay->_onRewarded = std::move(onRewarded);
  overlay->_onClosed = std::move(onClosed);
  MakeLabel(panel, "Label_AdTitle", kind == Kind::Interstitial ? "Advertisement" : "Rewarded video",
            120, 48);
  // Starts empty because AdOverlay::Update writes the text every frame.
  overlay->_countdown = MakeLabel(panel, "Label_AdCountdown", "", 20, 32);
  SceneObject* close = panel->CreateChild("Bn_AdClose");
  close->SetLocalPosition({0, -200});
  close->AddComponent<LayoutRect>(300, 100);
  close->AddComponent<Sprite>("Ad_Close", Color::Hex(0x3a7bd5));
  close->AddComponent<Button>()->OnClick(panel, "CloseAd");
  MakeLabel(close, "Label_AdClose", "Close", 0, 36);
  tree.EndBuild();
  _overlay = panel;
}

LocalAdNetwork& Ads::Network() {
  return Engine::Current().GetAds();
}

}  // namespace eng
