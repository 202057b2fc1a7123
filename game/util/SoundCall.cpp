/*
 * Each enabling starts one coroutine that sets up the audio player, waits, plays, waits again and
 * destroys the object.
 */
#include "game/util/SoundCall.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "game/util/SoundDataAssetLink.h"

namespace qm {
using namespace eng;

void SoundCall::OnEnable() {
  StartCoroutine(Play());
}

Task SoundCall::Play() {
  AudioSource* audio = Object()->GetComponent<AudioSource>();
  if (!audio) {
    audio = Object()->AddComponent<AudioSource>();
    // Applies only to a player added here; one the object already carries keeps its own setting.
    audio->_playOnAwake = false;
  }
  audio->_loop = _isLoop;
  audio->SetVolume(_volume);
  // A missing table skips only the clip: the waits and the removal still follow, so the object
  // does not linger.
  if (SoundDataAssetLink* table = SoundDataAssetLink::_soundDataAssetLink) {
    audio->SetClip(table->Clip(_soundNum));
  } else {
    Log::Warn("SoundCall on '{}': this scene has no sound clip table", Object()->Name());
  }
  co_await Wait(_deleay);
  audio->Play();
  // Counted from the start of playback, not from the clip's end: with 2 s, a clip of 3 s is cut
  // short.
  co_await Wait(_destroyDelay);
  Object()->Tree().Destroy(Object());
}

}  // namespace qm
