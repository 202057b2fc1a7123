#pragma once
// The sound clip table of a scene: clips indexed by sound number, with the same meaning in
// every scene (the numbers of `Sfx`; 0 is not used). The table of the current scene
// registers itself at creation.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Behaviour.h"

namespace qm {

// The numbers of the sound clip table, the same in every scene. They convert to the int that
// the "EffectSoundPlay" message and the table take.
struct Sfx {
  enum : int {
    LobbyMusic = 1,  // the lobby's and the story's music
    Correct = 2,     // a correct answer
    Wrong = 3,       // a wrong answer or a time-out; the hero's death in the tapping game
    Won = 4,         // a battle won, or an infinite dungeon's result
    Lost = 5,        // a battle lost
    Reward = 6,      // a reward credited
    LevelUp = 7,     // a rebirth or a hero's level-up
    Unlock = 8,      // a stage group unlocked, or a new hero
    Hit = 9,         // a blow landing, or a monster slain
    BattleMusic = 10,
  };
  static constexpr int kLast = BattleMusic;
};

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
