#pragma once
// The bookmark popup, built the same in the lobby and the battle (BookmarkPopupMgr): its panel
// "Panel_BookmarkPopup" over everything built before it, and the hidden receiver
// "Bn_ShowPopupSetBookmark" whose "OnClick" (sent by a word entry's bookmark control) opens it.
namespace eng {
class SceneObject;
}

namespace qm {
class BookmarkPopupMgr;
}

namespace qm::kit {

// `departure` receives "StartStudyBattle" when the popup's practice is set up.
BookmarkPopupMgr* BuildBookmarkPopup(eng::SceneObject* screen, eng::SceneObject* departure);

}  // namespace qm::kit
