#pragma once
// The opening story scene "Story": the story controller `StoryMgr` over a picture of the
// hero's home, the speech box in the bottom third (the hero's portrait, the name plate, the
// revealed line and the "Bn_Next" button), the music, and the loader on to the lobby.
namespace eng {
class SceneTree;
}

namespace qm {

inline constexpr const char* kStorySceneName = "Story";

void BuildStoryScene(eng::SceneTree& tree);

}  // namespace qm
