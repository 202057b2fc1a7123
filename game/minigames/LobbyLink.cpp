/*
 * Passes a mini-game's prizes, sounds and back-key states to the lobby as named messages, looking
 * the receiver up afresh on each call.
 */
#include "game/minigames/LobbyLink.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/core/Wallet.h"

namespace qm {
using namespace eng;

void LobbyLink::SubmitGold(int amount) const {
  SceneObject* lobby = _lobby.Get();
  // Only a true result from SendMessage ends the call here; a lobby that is gone, inactive or
  // returns false falls through to the stored gold.
  if (lobby && lobby->ActiveInHierarchy() && lobby->SendMessage("SubmitGold", amount)) return;
  const int stored = Wallet::AddToStored(Currency::Gold, amount);
  Log::Info("Mini-game: {} gold stored without the lobby controller; {} held", amount, stored);
}

void LobbyLink::EffectSoundPlay(int soundNum) const {
  if (SceneObject* lobby = _lobby.Get()) {
    lobby->SendMessage("EffectSoundPlay", soundNum);
  } else {
    Log::Info("Mini-game: no lobby controller to play effect sound {}", soundNum);
  }
}

void LobbyLink::BackKeyState(std::string_view handler) const {
  if (SceneObject* keys = _backKey.Get()) {
    keys->SendMessage(handler);
  } else {
    Log::Info("Mini-game: no back-key manager for {}", handler);
  }
}

}  // namespace qm
