#include "game/core/PlayTimeCounter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "game/core/Amounts.h"
#include "game/core/PlayerKeys.h"

namespace qm {

void PlayTimeCounter::Update() {
  if (!eng::Application::IsFocused()) return;
  const double dt = eng::Time::UnscaledDeltaTime();
  _unwritten += dt;
  _sinceWrite += dt;
  if (_sinceWrite >= kWriteEverySeconds) Write();
}

void PlayTimeCounter::OnDestroy() { Write(); }

void PlayTimeCounter::Write() {
  _sinceWrite = 0;
  const double whole = std::floor(_unwritten);
  if (whole < 1) return;
  _unwritten -= whole;
  keys::kPlayTimeSeconds.Set(
      SaturatingAdd(keys::kPlayTimeSeconds.Get(), static_cast<int>(std::min(whole, 1e9))));
}

}  // namespace qm
