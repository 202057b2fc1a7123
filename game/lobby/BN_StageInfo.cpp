/*
 * Draws an ordinary stage's button from its number and state, and on a click prepares that stage.
 * The stage and its word range are stored in the player keys, the popup is filled with those
 * words, and its panel is moved in. The back-key flag set last lets the key close the popup.
 */
#include "game/lobby/BN_StageInfo.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpringPosition.h"
#include "engine/ui/Sprite.h"
#include "game/core/PlayerKeys.h"
#include "game/lobby/BackKeyMgr.h"
#include "game/lobby/PopupInfo_Stage.h"
#include "game/util/SystemStateMgr.h"

namespace qm {
using namespace eng;

namespace {
constexpr Color kLockedTint{0.7f, 0.7f, 0.7f, 1};
}

BN_StageInfo::BN_StageInfo() {
  Handle("OnClick", &BN_StageInfo::OnClick);
}

void BN_StageInfo::Start() {
  Draw();
}

void BN_StageInfo::Draw() {
  const bool locked = _stageClear == keys::kStageLocked;
  if (auto* label = _labelBnName.Get()) {
    label->SetText(std::to_string(_stageNum + 1));
    if (locked) label->_effect = Label::Effect::None;
  }
  if (SceneObject* lock = _imgLock.Get()) lock->SetActive(locked);
  if (locked) {
    if (auto* sprite = Object()->GetComponent<Sprite>()) sprite->_color = kLockedTint;
  }
  for (int i = 0; i < 3; ++i) {
    // State 2 lights the first two stars; 0 and -1 light none, as no index is below them.
    if (SceneObject* star = _stageStar[i].Get()) star->SetActive(i < _stageClear);
  }
}

void BN_StageInfo::OnClick() {
  // A locked stage ignores the click and leaves the stored selection as it was.
  if (_stageClear < 0) return;
  keys::kSelectStageNum.Set(_stageNum);
  keys::kMinWordNum.Set(_minWordNum);
  keys::kMaxWordNum.Set(_maxWordNum);
  if (auto* popup = PopupInfo_Stage::_popupInfoStage) {
    popup->ShowStageInfo(_minWordNum, _maxWordNum);
  } else {
    Log::Error("Stage {}: there is no stage popup to show its words", _stageNum);
  }
  SpringPosition::Begin(_panelStageInfo.Get(), {0, 0, 0});
  // Clears what an infinite dungeon's button may have set earlier.
  if (auto* flag = SystemStateMgr::_systemStateMgr) flag->_isInfiniteDungeon = false;
  if (auto* back = BackKeyMgr::_backKeyMgr) back->_isStageInfo = true;
}

}  // namespace qm
