#pragma once
// The small mark beside a word entry that says where the player stands with its word: new
// (never answered), learning, or known (see WordRecord::State). Three marks, one shown; they
// differ in shape as well as colour. It follows the entry's word whenever that changes.
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class WordStats;

class WordStateMark : public eng::Behaviour {
 public:
  eng::CompRef<WordStats> _entry;       // the entry whose word is marked
  std::array<eng::ObjRef, 3> _marks;    // new, learning, known (WordState's order)

  void OnEnable() override;
  void Update() override;
  void Refresh();

 private:
  int _shownFor = -1;
};

}  // namespace qm
