#pragma once
// The sound clip table of a scene: clips indexed by sound number, with the same meaning in
// every scene (1 lobby music, 2 correct answer, 3 wrong answer, ... 10 battle music; 0 is
// not used by code). The table of the current scene registers itself at creation.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Behaviour.h"

namespace qm {

class SoundDataAssetLink : public eng::Behaviour {
 public:
  // The table of the current scene; null while none exists.
  static SoundDataAssetLink* _soundDataAssetLink;

  std::vector<std::shared_ptr<eng::AudioClip>> _soundDataAsset;

  void Awake() override;
  void OnDestroy() override;
  // Fills the table from resource paths, entry n from resourcePaths[n]; an empty path or a
  // missing resource leaves a null entry, which plays nothing.
  void LoadClips(const std::vector<std::string>& resourcePaths);
  // Entry soundNum; null (and one log line) when the number is outside the table.
  std::shared_ptr<eng::AudioClip> Clip(int soundNum) const;
};

}  // namespace qm
