/*
 * Shows one of three marks by using the state's enum value as an index. Update compares the
 * entry's word number each frame, so the stored record is read again only on a change or on
 * enabling.
 */
#include "game/core/WordStateMark.h"

#include "engine/core/SceneObject.h"
#include "game/core/WordRecords.h"
#include "game/core/WordStats.h"
#include "game/util/SceneLookup.h"

namespace qm {

void WordStateMark::OnEnable() {
  Refresh();  // the records may have changed while it was hidden
}

void WordStateMark::Update() {
  const WordStats* entry = _entry.Get();
  if (entry && entry->_wordNum != _shownFor) Refresh();
}

void WordStateMark::Refresh() {
  const WordStats* entry = _entry.Get();
  if (!entry) return;
  _shownFor = entry->_wordNum;
  const auto state = static_cast<size_t>(records::Read(_shownFor).State());
  for (size_t i = 0; i < _marks.size(); ++i) SetActive(_marks[i], i == state);
}

}  // namespace qm
