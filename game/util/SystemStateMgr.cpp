/*
 * Keeps a single instance across scenes through a static pointer and holds on it what the next
 * battle is to be.
 */
#include "game/util/SystemStateMgr.h"

#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"

using namespace eng;

namespace qm {

SystemStateMgr* SystemStateMgr::_systemStateMgr = nullptr;

void SystemStateMgr::Awake() {
  // A later copy returns before it registers or becomes persistent, and its OnDestroy leaves the
  // pointer alone because that names the first instance.
  if (_systemStateMgr && _systemStateMgr != this) {
    Object()->Tree().Destroy(Object());
    return;
  }
  Object()->MarkPersistent();
  _systemStateMgr = this;
}

void SystemStateMgr::OnDestroy() {
  if (_systemStateMgr == this) _systemStateMgr = nullptr;
}

// Replaces kind and word list together, so nothing of an earlier study is left over.
void SystemStateMgr::SetStudy(StudyKind kind, std::vector<int> words) {
  _studyKind = kind;
  _studyWords = std::move(words);
}

void SystemStateMgr::ClearStudy() {
  _studyKind = StudyKind::None;
  _studyWords.clear();
}

}  // namespace qm
