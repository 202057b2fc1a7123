#pragma once
// The boot scene "Boot": the loading screen shown while the boot controller `InstallMgr`
// creates or finds the player state and checks the word list on the web. Title and logo in
// the upper half, a spinner and the loading text line below, the version at the bottom; the
// word-list downloader and the two loaders (lobby, story) beside it.
namespace eng {
class SceneTree;
}

namespace qm {

void BuildBootScene(eng::SceneTree& tree);

}  // namespace qm
