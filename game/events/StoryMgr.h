#pragma once
// The opening story: the hero's ten-line monologue, played once after the first start. When
// the scene starts the lines are read from the story document, the music starts (clip 1 at a
// fixed volume, not the player's music volume) and the dialogue runs: the speech box shows,
// each line is set and revealed, the next button shows a second later and the line stays
// until it is pressed. After the last line the scene loader moves on to the lobby.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/ObjRef.h"
#include "game/core/PreLoading.h"
#include "game/util/SoundDataAssetLink.h"

namespace eng {
class Label;
}

namespace qm {

class StoryMgr : public eng::Behaviour {
 public:
  static constexpr float kMusicVolume = 0.25f;
  static constexpr int kMusicClip = Sfx::LobbyMusic;

  StoryMgr();

  eng::CompRef<PreLoading> _preLoading;       // the loader to the lobby
  eng::ObjRef _messageGroup;                  // the speech box
  eng::ObjRef _dialogNextBn;                  // the next button
  eng::CompRef<eng::Label> _labelDialogText;  // the line shown
  std::vector<std::string> _dialogText;       // the lines; the scene gives their number
  std::string _storyDataTxt;                  // the story document: Line_0, Line_1, ... Text
  eng::CompRef<SoundDataAssetLink> _soundDataAssetLink;  // bound at creation by name
  bool _next = false;                                    // set by the next button

  void Awake() override;
  void Start() override;
  // Handler of "NextMessage", the next button's click.
  void NextMessage();

  // Fills `_dialogText` from `_storyDataTxt`: element i is the Text of "/rows/Line_<i>".
  // A line the document lacks stays empty (logged) and is not played.
  void FillLines();

 private:
  eng::Task Dialogue();
  void BgmCall();
};

}  // namespace qm
