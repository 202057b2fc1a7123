#pragma once
// Keyboard answers for desktop players: keys 1 to 4 press the answer button at the first to
// fourth place on screen, counted from the top. The places are shuffled per question (button
// 0 always holds the right answer), so a key follows the place, never the button index. A
// key acts exactly as a touch at the centre of that button would at that moment: when the
// button is covered (pause, result or game-over panel) or no answer is awaited, nothing
// happens.
#include <array>

#include "engine/core/Behaviour.h"
#include "game/battle/SystemMgr.h"

namespace eng {
class SceneObject;
}

namespace qm {

class AnswerKeys : public eng::Behaviour {
 public:
  void Update() override;

  // The answer buttons in screen order, top first (null where a button is missing).
  static std::array<eng::SceneObject*, SystemMgr::kAnswerCount> ButtonsByPlace();
};

}  // namespace qm
