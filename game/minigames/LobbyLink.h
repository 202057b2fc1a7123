#pragma once
// How a mini-game reaches the lobby around it: the lobby controller (prizes, effect sounds)
// and the back-key manager (which panel is open), each by a named message to its object, as
// both belong to the lobby's own folder. A missing receiver logs one line and does nothing,
// except for a prize: gold that was earned is never dropped.
#include <string_view>

#include "engine/core/ObjRef.h"

namespace qm {

struct LobbyLink {
  eng::ObjRef _lobby;    // the lobby controller's object
  eng::ObjRef _backKey;  // the back-key manager's object

  // Credits gold through the lobby's bounded addition ("SubmitGold"). When the lobby
  // controller is gone (the lobby is being left) the stored amount takes it, bounded alike.
  void SubmitGold(int amount) const;
  // "EffectSoundPlay" with the clip number of the sound table.
  void EffectSoundPlay(int soundNum) const;
  // A back-key state handler by name ("GameStateChangeMiniGamePlay").
  void BackKeyState(std::string_view handler) const;
};

}  // namespace qm
