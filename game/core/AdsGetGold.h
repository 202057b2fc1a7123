#pragma once
// The manager of the second ad network, one per scene: rewarded videos only. A video watched
// to the end becomes free rubies in the lobby (at once, through the shop) and doubled gold in
// the battle; a failed or skipped one grants nothing. `_onShow` keeps a second request from
// starting while its video is on screen; it is cleared again when the video reports its end,
// and also when the network has an ad but none for the rewarded placement, so that the
// control keeps working.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/services/LocalAdNetwork.h"

namespace qm {

class AdsGetGold : public eng::Behaviour {
 public:
  static constexpr const char* kPlacement = "rewardedVideo";

  AdsGetGold();

  static AdsGetGold* _adsGetGold;

  std::string _gameId;  // the network's game id (configuration "ads.game_id")
  bool testMode = false;
  bool _onShow = false;  // a video this manager started is on screen

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Starts a rewarded video when the network has one ready and none is showing (also the
  // named message "ShowAdStart").
  void ShowAdStart();
  void ShowRewardedAd();
  // The video's end, routed by the active scene.
  static void HandleShowResult(eng::LocalAdNetwork::VideoResult result);
};

}  // namespace qm
