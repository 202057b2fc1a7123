#pragma once
// What the stage states say about the player's progress as a whole.
namespace qm::stages {

// The ordinary stages cleared at least once: a stage's state turns from open (0) to its
// stars (1 to 3) at its first clear and never goes back, so this counts the first clears.
// The infinite dungeons always end in a fall and are never cleared.
int ClearedStageCount();

}  // namespace qm::stages
