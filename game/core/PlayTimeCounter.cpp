/*
 * Gathers focused play time in memory and moves it to the store in whole seconds. Update adds each
 * frame's time, Write stores the whole part and carries the rest over, and SceneBuilt flushes and
 * sets whether the new scene counts.
 */
#include "game/core/PlayTimeCounter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Time.h"
#include "game/core/Amounts.h"
#include "game/core/PlayerKeys.h"

namespace qm {

PlayTimeCounter* PlayTimeCounter::_playTimeCounter = nullptr;

void PlayTimeCounter::Awake() {
  if (_playTimeCounter && _playTimeCounter != this) {
    Object()->Tree().Destroy(Object());
    return;
  }
  Object()->MarkPersistent();
  _playTimeCounter = this;
}

void PlayTimeCounter::SceneBuilt(eng::SceneTree& tree, bool ofPlay) {
  if (PlayTimeCounter* counter = _playTimeCounter) {
    counter->Write();
    counter->_counting = ofPlay;
  } else if (ofPlay) {
    tree.Create("PlayTimeCounter")->AddComponent<PlayTimeCounter>();
  }
}

void PlayTimeCounter::OnDestroy() {
  // Only the game's end destroys the counter: the seconds since the last write are not kept.
  if (_playTimeCounter == this) _playTimeCounter = nullptr;
}

void PlayTimeCounter::Update() {
  // Returning before both sums means the write interval stands still too while nothing is counted.
  if (!_counting || !eng::Application::IsFocused()) return;
  const double dt = eng::Time::UnscaledDeltaTime();
  _unwritten += dt;
  _sinceWrite += dt;
  if (_sinceWrite >= kWriteEverySeconds) Write();
}

void PlayTimeCounter::Write() {
  _sinceWrite = 0;
  const double whole = std::floor(_unwritten);
  if (whole < 1) return;
  // With 10.4 seconds gathered, 10 are stored and 0.4 stays for the next write, so fractions are
  // not lost.
  _unwritten -= whole;
  // The cap at 1e9 keeps the value within int range before the cast.
  keys::kPlayTimeSeconds.Set(
      SaturatingAdd(keys::kPlayTimeSeconds.Get(), static_cast<int>(std::min(whole, 1e9))));
}

}  // namespace qm
