#pragma once
// The battle scene "Main": the controller `SystemMgr` and every object it binds by name, laid
// out for the 720 x 1280 portrait screen (origin at the centre, y up). Top bar with the
// hero's portrait, the score and the pause button; the two fighters side by side in the upper
// half with their names and hit-point gauges; the question word in the middle with the
// answer timer under it; the four answer buttons stacked in the lower half; then the result,
// game-over, next-stage, pause and rating panels off screen, and the warning box.
namespace eng {
class SceneTree;
}

namespace qm {

inline constexpr const char* kMainSceneName = "Main";

void BuildMainScene(eng::SceneTree& tree);

}  // namespace qm
