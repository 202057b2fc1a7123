/*
 * Counts clears by reading the stored state of each ordinary stage anew on every call, with
 * nothing cached.
 */
#include "game/core/StageProgress.h"

#include "game/core/PlayerKeys.h"
#include "game/core/StageNumbering.h"

namespace qm::stages {

int ClearedStageCount() {
  int cleared = 0;
  for (int stage = 0; stage <= kLastStage; ++stage) {
    if (keys::StageKey(stage).Get() >= 1) ++cleared;
  }
  return cleared;
}

}  // namespace qm::stages
