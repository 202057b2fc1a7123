/*
 * Keeps a check mark in step with a stored 0 or 1, and flips that value on request.
 */
#include "game/core/RomanizationMgr.h"

#include "engine/core/SceneObject.h"
#include "game/core/PlayerKeys.h"

namespace qm {
using namespace eng;

RomanizationMgr::RomanizationMgr() {
  Handle("RomanizationOnOff", &RomanizationMgr::RomanizationOnOff);
  Handle("CheckRomanization", &RomanizationMgr::CheckRomanization);
}

void RomanizationMgr::Start() {
  // Has to come before the check, so that a first run reads the key just created and sets the mark
  // from it.
  keys::kRomanization.CreateIfAbsent();
  CheckRomanization();
}

void RomanizationMgr::CheckRomanization() {
  const int value = keys::kRomanization.Get();
  SceneObject* mark = _checkMarkRomanization.Get();
  if (mark && (value == 0 || value == 1)) mark->SetActive(value == 1);
}

void RomanizationMgr::RomanizationOnOff() {
  const int value = keys::kRomanization.Get();
  if (value == 0 || value == 1) keys::kRomanization.Set(1 - value);
  CheckRomanization();
}

}  // namespace qm
