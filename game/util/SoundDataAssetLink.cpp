/*
 * Holds a scene's clips by number and publishes itself through a static pointer, set on awaking
 * and cleared on destruction, which the sound players read when they need a clip.
 */
#include "game/util/SoundDataAssetLink.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

using namespace eng;

namespace qm {

SoundDataAssetLink* SoundDataAssetLink::_soundDataAssetLink = nullptr;

void SoundDataAssetLink::Awake() {
  _soundDataAssetLink = this;
}

void SoundDataAssetLink::OnDestroy() {
  // If the next scene's table awakes before this one is destroyed, the pointer already names the
  // new table and must stay.
  if (_soundDataAssetLink == this) _soundDataAssetLink = nullptr;
}

void SoundDataAssetLink::LoadClips(const std::vector<std::string>& resourcePaths) {
  _soundDataAsset.clear();
  for (const std::string& path : resourcePaths) {
    // An empty path still adds an entry, so later numbers do not shift: in the list "", "a", "b",
    // the clip of "b" is entry 2.
    _soundDataAsset.push_back(path.empty() ? nullptr : AudioClips::Load(path));
  }
}

std::shared_ptr<AudioClip> SoundDataAssetLink::Clip(int soundNum) const {
  if (soundNum < 0 || soundNum >= static_cast<int>(_soundDataAsset.size())) {
    Log::Warn("Sound {} is not in the sound clip table ({} entries)", soundNum,
              _soundDataAsset.size());
    return nullptr;
  }
  return _soundDataAsset[soundNum];
}

}  // namespace qm
