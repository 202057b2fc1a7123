#pragma once
// What the battle scene adds for learning: the result's control to the missed words and its
// note when none was missed, the list "Panel_MissedWords" with its practice, and the bookmark
// popup, built over the battle's other panels.
namespace eng {
class SceneObject;
class SceneTree;
}  // namespace eng

namespace qm {
class SystemMgr;
}

namespace qm::mainscene {

// After the result and the next stage's panels exist.
void BuildStudyParts(eng::SceneTree& tree, eng::SceneObject* screen, SystemMgr* battle);

}  // namespace qm::mainscene
