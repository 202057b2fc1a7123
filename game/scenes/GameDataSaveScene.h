#pragma once
// The web backup scene "GameDataSave": the dialog `GameDataWebMgr` with its client
// `WebWwwMgr` and save document `GameDataSaveMgr` on one object, over the archive tower. The
// screen offers two choice cards, saving and restoring, and the way back to the lobby; each
// card opens its form (id, password fields, the form's message line, the start control),
// and above them wait the confirmation of a found save, the message box and the waiting
// overlay, hidden until needed.
namespace eng {
class SceneTree;
}

namespace qm {

inline constexpr const char* kGameDataSaveSceneName = "GameDataSave";

void BuildGameDataSaveScene(eng::SceneTree& tree);

}  // namespace qm
