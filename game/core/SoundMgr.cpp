/*
 * Keeps two switch values in memory and carries each toggle through to its check mark, its volume
 * and its stored key. Awake has to run before Start, because it creates missing keys and looks up
 * the marks that Start then sets. The sound value acts on the global listener, the music value on
 * one AudioSource.
 */
#include "game/core/SoundMgr.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "game/core/PlayerKeys.h"

namespace qm {
using namespace eng;

namespace {

// An empty reference is skipped, so a mark missing from the scene does not stop the volume from
// changing.
void Show(const ObjRef& mark, bool shown) {
  if (SceneObject* o = mark.Get()) o->SetActive(shown);
}

ObjRef Named(const char* name) {
  SceneObject* o = Engine::Current().Tree().FindAny(name);
  if (!o) Log::Error("Sound switches: scene object '{}' not found", name);
  return o;
}

}  // namespace

SoundMgr::SoundMgr() {
  Handle("VolumeChange", &SoundMgr::VolumeChange);
  Handle("BgmChange", &SoundMgr::BgmChange);
  Handle("VolumeCheck", &SoundMgr::VolumeCheck);
}

void SoundMgr::Awake() {
  keys::kSoundVolume.CreateIfAbsent();
  keys::kBgmVolume.CreateIfAbsent();
  _checkMarkSound = Named("CheckMarkSound");
  _checkMarkBgm = Named("CheckMarkBgm");
}

void SoundMgr::Start() {
  _soundVolume = keys::kSoundVolume.Get();
  _bgmVolume = keys::kBgmVolume.Get();
  // Two tests instead of one: a stored value other than 0 or 1 leaves the mark as the scene has
  // it, just as VolumeChange leaves such a value alone.
  if (_soundVolume == 1) Show(_checkMarkSound, true);
  if (_soundVolume == 0) Show(_checkMarkSound, false);
  Show(_checkMarkBgm, _bgmVolume != 0);
  VolumeCheck();
}

void SoundMgr::VolumeChange() {
  if (_soundVolume == 1) {
    _soundVolume = 0;
    Show(_checkMarkSound, false);
  } else if (_soundVolume == 0) {
    _soundVolume = 1;
    Show(_checkMarkSound, true);
  }
  VolumeCheck();
  keys::kSoundVolume.Set(_soundVolume);
}

void SoundMgr::BgmChange() {
  // Any non-zero value counts as on: a stored 0.3 goes to 0, and the next toggle gives
  // _bgmDefaltVolume, not 0.3.
  if (_bgmVolume != 0) {
    _bgmVolume = 0;
    Show(_checkMarkBgm, false);
  } else {
    _bgmVolume = _bgmDefaltVolume;
    Show(_checkMarkBgm, true);
  }
  SceneObject* bgm = Engine::Current().Tree().Find("BGM");
  if (auto* player = bgm ? bgm->GetComponent<AudioSource>() : nullptr) {
    player->SetVolume(_bgmVolume);
  } else {
    Log::Info("Sound switches: no music playing to set the volume of");
  }
  // Stored even when no player was found, so the choice is kept.
  keys::kBgmVolume.Set(_bgmVolume);
}

void SoundMgr::VolumeCheck() {
  AudioListener::SetVolume(_soundVolume);
}

}  // namespace qm
