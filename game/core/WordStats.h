#pragma once
// One entry of a stage's word list: speaks its word aloud and opens the bookmark popup. The
// entry whose bookmark control was pressed last records its word first, so the popup knows
// which word it opened for.
#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace eng {
class AudioSource;
}

namespace qm {

class WordStats : public eng::Behaviour {
 public:
  WordStats();

  int _wordNum = 0;
  eng::CompRef<eng::AudioSource> _audio;
  // The word of the entry whose bookmark control was pressed last; -1 before any.
  static int _bookmarkWordNum;

  void Start() override;
  void SpeakWord();
  void BookmarkWord();
};

}  // namespace qm
