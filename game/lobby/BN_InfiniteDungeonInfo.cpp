/*
 * Draws an infinite dungeon's button from fields set from outside, and on a click either warns or
 * prepares the dungeon. For an open one the stage number and word range go into the player keys
 * first; then the popup is filled and its panel brought in. Two shared flags tell the rest of the
 * lobby that a dungeon was chosen and that the popup is open.
 */
#include "game/lobby/BN_InfiniteDungeonInfo.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpringPosition.h"
#include "engine/ui/Sprite.h"
#include "game/core/PlayerKeys.h"
#include "game/core/StageNumbering.h"
#include "game/lobby/BackKeyMgr.h"
#include "game/lobby/IntroMgr.h"
#include "game/lobby/PopupInfo_Stage.h"
#include "game/util/SystemStateMgr.h"

namespace qm {
using namespace eng;

namespace {
constexpr Color kLockedTint{0.7f, 0.7f, 0.7f, 1};
constexpr Color kOpenTint{1, 1, 1, 1};
}  // namespace

BN_InfiniteDungeonInfo::BN_InfiniteDungeonInfo() {
  Handle("OnClick", &BN_InfiniteDungeonInfo::OnClick);
}

void BN_InfiniteDungeonInfo::Start() {
  Draw();
}

void BN_InfiniteDungeonInfo::Draw() {
  const bool locked = _stageClear == keys::kStageLocked;
  if (auto* label = _labelBestScore.Get()) {
    label->SetText(std::to_string(_stageScore));
    label->Object()->SetActive(!locked);
  }
  if (SceneObject* lock = _imgLock.Get()) lock->SetActive(locked);
  if (auto* sprite = Object()->GetComponent<Sprite>()) {
    // Both tints are assigned, so a redraw after unlocking removes the grey.
    sprite->_color = locked ? kLockedTint : kOpenTint;
  }
}

const std::string& BN_InfiniteDungeonInfo::Warning() const {
  // The offset from the base picks the text: stage 100001 gives 1 and so message B. Offsets
  // outside 0 to 2 take message D.
  switch (_stageNum - stages::kInfiniteDungeonBase) {
    case 0:
      return _warningMessageA;
    case 1:
      return _warningMessageB;
    case 2:
      return _warningMessageC;
    default:
      return _warningMessageD;
  }
}

void BN_InfiniteDungeonInfo::OnClick() {
  if (_stageClear < 0) {
    if (auto* lobby = IntroMgr::_introMgr) {
      lobby->Object()->SendMessage("ShowWarningMessage", Warning());
    }
    return;
  }
  keys::kSelectStageNum.Set(_stageNum);
  keys::kMinWordNum.Set(_minWordNum);
  keys::kMaxWordNum.Set(_maxWordNum);
  if (auto* popup = PopupInfo_Stage::_popupInfoStage) {
    popup->ShowInfiniteDungeonInfo(_stageNum);
  } else {
    Log::Error("Infinite dungeon {}: there is no stage popup", _stageNum);
  }
  SpringPosition::Begin(_panelStageInfo.Get(), {0, 0, 0});
  // The ordinary stage buttons set this same flag to false, so it follows the last button opened.
  if (auto* flag = SystemStateMgr::_systemStateMgr) flag->_isInfiniteDungeon = true;
  if (auto* back = BackKeyMgr::_backKeyMgr) back->_isStageInfo = true;
}

}  // namespace qm
