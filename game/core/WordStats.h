#pragma once
// One entry of a stage's word list: speaks its word aloud and opens the bookmark popup.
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

  void Start() override;
  void SpeakWord();
  void BookmarkWord();
};

}  // namespace qm
