/*
 * Plays clips through the current engine's audio back end, looked up anew at each call, so without
 * an engine a player stays silent. A player holds at most one voice id: Play gives up the old
 * voice before asking for another. Clips come from a cache that holds them only weakly, so a clip
 * lives as long as somebody holds it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace eng {
namespace {

AudioBackend* Backend() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? &engine->GetAudio() : nullptr;
}

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// _voice and _playCount keep their defaults, so stopping the copy cannot silence the original.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o),
      _clip(o._clip),
      _loop(o._loop),
      _volume(o._volume),
      _pitch(o._pitch),
      _playOnAwake(o._playOnAwake) {}

void AudioSource::OnEnable() {
  if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Info("Audio on '{}' not played: the player is hidden or disabled",
              Object() ? Object()->Name() : "");
    return;
  }
  // Must come before _voice is overwritten, or a looping voice could no longer be stopped. It also
  // runs when there is no clip to follow.
  Stop();
  AudioBackend* backend = Backend();
  if (!_clip || !backend) return;
  _voice = backend->Play(_clip, Clamp01(_volume), _pitch, _loop);
  if (_voice >= 0) ++_playCount;
}

void AudioSource::Stop() {
  if (_voice < 0) return;
  if (AudioBackend* backend = Backend()) backend->Stop(_voice);
  _voice = -1;
}

bool AudioSource::IsPlaying() const {
  const AudioBackend* backend = Backend();
  // A clip that ran out leaves its id in _voice, so the back end has to be asked too.
  return _voice >= 0 && backend && backend->IsPlaying(_voice);
}

void AudioSource::SetVolume(float volume) {
  _volume = Clamp01(volume);
  if (AudioBackend* backend = Backend(); backend && _voice >= 0) {
    backend->SetVoiceVolume(_voice, _volume);
  }
}

void AudioSource::SetClip(const std::string& resourcePath) {
  // A voice already sounding goes on; the new clip is heard at the next Play.
  _clip = AudioClips::Load(resourcePath);
}

std::shared_ptr<AudioClip> AudioClips::Load(const std::string& resourcePath) {
  // Shared while held; a clip belongs to the back end that loaded it, so another back end
  // (a new engine) loads its own.
  struct Cached {
    const AudioBackend* backend;
    std::weak_ptr<AudioClip> clip;
  };
  static std::map<std::string, Cached> cache;
  AudioBackend* backend = Backend();
  if (!backend) {
    Log::Error("Audio clip '{}' not loaded: no engine is running", resourcePath);
    return nullptr;
  }
  auto it = cache.find(resourcePath);
  if (it != cache.end() && it->second.backend == backend) {
    if (auto clip = it->second.clip.lock()) return clip;
  }
  auto clip = backend->LoadClip(resourcePath);
  // A miss is not cached, so the next call asks the back end again.
  if (!clip) {
    Log::Info("No audio clip at '{}': it plays nothing", resourcePath);
    return nullptr;
  }
  cache[resourcePath] = {backend, clip};
  return clip;
}

void AudioListener::SetVolume(float volume) {
  if (AudioBackend* backend = Backend()) backend->SetMasterVolume(Clamp01(volume));
}

float AudioListener::Volume() {
  const AudioBackend* backend = Backend();
  return backend ? backend->MasterVolume() : 0;
}

}  // namespace eng
