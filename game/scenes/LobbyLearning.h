#pragma once
// The lobby's learning features: the "Review" opener with its count of words due, the run of
// study days on the calendar's opener, the "My words" panel and the bookmark popup.
namespace eng {
class SceneObject;
}

namespace qm::lobbyscene {

struct LobbyControllers;

// After the calendar's opener exists (the run's badge goes on it).
void BuildLearning(eng::SceneObject* screen, eng::SceneObject* menu, const LobbyControllers& c);

}  // namespace qm::lobbyscene
