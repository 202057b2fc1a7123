#pragma once
// A one-shot sound object: each time it becomes active it puts clip `_soundNum` of the
// scene's sound clip table on its own audio player, waits `_deleay` seconds, plays, and
// `_destroyDelay` seconds later removes its object (a looping clip stops with it). Make one
// where a sound belongs to a moment rather than to a controller: a copy of a template under
// the place it sounds at, or an object shown once.
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"

namespace qm {

class SoundCall : public eng::Behaviour {
 public:
  int _soundNum = 0;
  bool _isLoop = false;
  float _volume = 1;
  float _deleay = 0;        // seconds from becoming active to playing
  float _destroyDelay = 2;  // seconds from playing to the object's removal

  void OnEnable() override;

 private:
  eng::Task Play();
};

}  // namespace qm
