#pragma once
// Counts the time the game is played into "PlayTimeSeconds": the play time the cloud save
// carries (a saved game with a longer play time wins over one with less). One counter lives
// across scene changes (a later copy removes itself); it counts unscaled time while the
// application has focus and a scene of play is on (a paused battle too), and writes the
// counted whole seconds every kWriteEverySeconds and at each scene change (SceneBuilt).
#include "engine/core/Behaviour.h"

namespace eng {
class SceneTree;
}

namespace qm {

class PlayTimeCounter : public eng::Behaviour {
 public:
  static constexpr double kWriteEverySeconds = 10;

  static PlayTimeCounter* _playTimeCounter;

  // Told as each scene is built: writes what the scene before counted, and whether the new
  // one's time counts (made at the first scene of play).
  static void SceneBuilt(eng::SceneTree& tree, bool ofPlay);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Write();

  bool _counting = true;  // the scene on is one of play
  double _unwritten = 0;  // seconds counted and not yet stored
  double _sinceWrite = 0;
};

}  // namespace qm
