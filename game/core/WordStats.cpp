/*
 * Answers an entry's two named messages: one plays the clip whose name is built from the word
 * number, the other notes that number for all entries to share and then clicks the popup's
 * control.
 */
#include "game/core/WordStats.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace qm {
using namespace eng;

int WordStats::_bookmarkWordNum = -1;

WordStats::WordStats() {
  Handle("SpeakWord", &WordStats::SpeakWord);
  Handle("BookmarkWord", &WordStats::BookmarkWord);
}

void WordStats::Start() {
  auto* audio = Object()->GetComponent<AudioSource>();
  if (!audio) audio = Object()->AddComponent<AudioSource>();
  audio->_pitch = 0.9f;
  audio->_playOnAwake = false;
  _audio = audio;
}

void WordStats::SpeakWord() {
  auto* audio = _audio.Get();
  if (!audio) return;
  // A word without a packaged clip leaves the player without one: it plays nothing.
  audio->SetClip("WordAudio/WordAudio_" + std::to_string(_wordNum));
  audio->Play();
}

void WordStats::BookmarkWord() {
  // Set before the click goes out, because the message itself does not carry the word; it stays
  // set even when no popup is found.
  _bookmarkWordNum = _wordNum;
  SceneObject* popup = Engine::Current().Tree().Find("Bn_ShowPopupSetBookmark");
  if (!popup) {
    Log::Info("Word entry: there is no bookmark popup in this scene");
    return;
  }
  popup->SendMessage("OnClick");
}

}  // namespace qm
