#pragma once
// The sound and music switches of the options panel. The sound switch sets the global
// volume of everything heard ("SoundVolume" 1 on, 0 off); the music switch sets the volume
// of the scene's music "BGM" only ("BgmVolume" 0.15 on, 0 off). The stored defaults (1 and
// 0.15) are written when the switches are created and find them missing.
#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"
#include "game/core/PlayerKeys.h"

namespace qm {

class SoundMgr : public eng::Behaviour {
 public:

  SoundMgr();

  float _soundVolume = keys::kSoundVolume.WhenAbsent();
  float _bgmVolume = 0;
  float _bgmDefaltVolume = keys::kBgmVolume.WhenAbsent();
  eng::ObjRef _checkMarkSound;  // "CheckMarkSound"
  eng::ObjRef _checkMarkBgm;    // "CheckMarkBgm"

  void Awake() override;
  void Start() override;

  // 1 becomes 0 and 0 becomes 1 (another value stays), applied and stored.
  void VolumeChange();
  // Music on becomes off, off becomes the default volume; applied to "BGM" and stored.
  void BgmChange();
  // Applies the sound value as the global volume.
  void VolumeCheck();
};

}  // namespace qm
