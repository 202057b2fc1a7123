#include "game/core/RomanizationMgr.h"

#include "engine/core/SceneObject.h"
#include "engine/services/PrefStore.h"
#include "game/core/PlayerKeys.h"

namespace qm {
using namespace eng;

RomanizationMgr::RomanizationMgr() {
  Handle("RomanizationOnOff", &RomanizationMgr::RomanizationOnOff);
  Handle("CheckRomanization", &RomanizationMgr::CheckRomanization);
}

void RomanizationMgr::Start() {
  if (!Prefs::HasKey(keys::kRomanization)) Prefs::SetInt(keys::kRomanization, 1);
  CheckRomanization();
}

void RomanizationMgr::CheckRomanization() {
  const int value = Prefs::GetInt(keys::kRomanization);
  SceneObject* mark = _checkMarkRomanization.Get();
  if (mark && (value == 0 || value == 1)) mark->SetActive(value == 1);
}

void RomanizationMgr::RomanizationOnOff() {
  const int value = Prefs::GetInt(keys::kRomanization);
  if (value == 0 || value == 1) Prefs::SetInt(keys::kRomanization, 1 - value);
  CheckRomanization();
}

}  // namespace qm
