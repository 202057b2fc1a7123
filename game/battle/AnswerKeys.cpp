/*
 * Turns a press of one of the four digit keys into a press and click on the answer button at that
 * height. Update looks the buttons up again for each key press, and drops the press unless a hit
 * test at the button's centre finds that same button.
 */
#include "game/battle/AnswerKeys.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Button.h"
#include "game/battle/SystemMgr.h"

namespace qm {
using namespace eng;

namespace {
constexpr Key kAnswerKeys[SystemMgr::kAnswerCount] = {Key::Alpha1, Key::Alpha2, Key::Alpha3, Key::Alpha4};
}

std::array<SceneObject*, SystemMgr::kAnswerCount> AnswerKeys::ButtonsByPlace() {
  std::array<SceneObject*, SystemMgr::kAnswerCount> buttons{};
  for (int i = 0; i < SystemMgr::kAnswerCount; ++i) {
    buttons[i] = Engine::Current().Tree().Find("Bn_Ex" + std::to_string(i));
  }
  // A missing button counts as height -1e9, so the null entries sort behind the real ones; the
  // stable sort keeps equal heights in index order.
  auto height = [](SceneObject* b) { return b ? b->WorldPosition().y : -1e9f; };
  std::stable_sort(buttons.begin(), buttons.end(),
                   [&](SceneObject* a, SceneObject* b) { return height(a) > height(b); });
  return buttons;
}

void AnswerKeys::Update() {
  for (int place = 0; place < SystemMgr::kAnswerCount; ++place) {
    // Every path past this test returns, so two keys in one frame give one answer, the lower
    // digit's.
    if (!Input::GetKeyDown(kAnswerKeys[place])) continue;
    auto* battle = SystemMgr::_systemMgr;
    if (!battle || !battle->_isWait) return;
    SceneObject* button = ButtonsByPlace()[place];
    if (!button) return;
    const auto centre = OnScreenCentre(button);
    // Only what a finger would reach: a panel drawn over the button takes the touch instead.
    if (!centre || HitTest(Object()->Tree(), *centre) != button) return;
    Button::DeliverPress(button);
    Button::DeliverClick(button);
    return;
  }
}

}  // namespace qm
