#pragma once
// A button that plays clip `_soundNum` of the scene's sound clip table on an audio player of
// its own.
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class BN_SoundCall : public eng::Behaviour {
 public:
  BN_SoundCall();

  int _soundNum = 0;

  void Start() override;
  void OnClick();

 private:
  eng::CompRef<eng::AudioSource> _audio;
};

}  // namespace qm
