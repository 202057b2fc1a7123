/*
 * Adds an audio player to the button's object at start and, on a click, loads it with the numbered
 * clip from the scene's table and plays it.
 */
#include "game/util/BN_SoundCall.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/util/SoundDataAssetLink.h"

using namespace eng;

namespace qm {

BN_SoundCall::BN_SoundCall() {
  Handle("OnClick", &BN_SoundCall::OnClick);
}

void BN_SoundCall::Start() {
  auto* audio = Object()->AddComponent<AudioSource>();
  // The player only plays on a click, not again whenever the button is shown.
  audio->_playOnAwake = false;
  // Empty until Start has run, which is why OnClick tests it before use.
  _audio = audio;
}

void BN_SoundCall::OnClick() {
  SoundDataAssetLink* table = SoundDataAssetLink::_soundDataAssetLink;
  if (!table) {
    Log::Warn("BN_SoundCall on '{}': this scene has no sound clip table", Object()->Name());
    return;
  }
  AudioSource* audio = _audio.Get();
  if (!audio) {
    Log::Warn("BN_SoundCall on '{}': clicked before its audio player exists", Object()->Name());
    return;
  }
  // Set anew on each click, so a changed `_soundNum` counts from the next click on; a number
  // outside the table gives a null clip.
  audio->SetClip(table->Clip(_soundNum));
  audio->Play();
}

}  // namespace qm
