#pragma once
// Counts the time the game is played, in the scenes of play, into "PlayTimeSeconds": the play time
// the cloud save carries (a saved game with a longer play time wins over one with less).
// Unscaled time while the application has focus counts, a paused battle too; the counted
// seconds are written every kWriteEverySeconds and when the scene ends.
#include "engine/core/Behaviour.h"

namespace qm {

class PlayTimeCounter : public eng::Behaviour {
 public:
  static constexpr double kWriteEverySeconds = 10;

  void Update() override;
  void OnDestroy() override;

 private:
  void Write();

  double _unwritten = 0;  // seconds counted and not yet stored
  double _sinceWrite = 0;
};

}  // namespace qm
