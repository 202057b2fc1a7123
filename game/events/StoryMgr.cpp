/*
 * Plays a scripted dialogue line by line over looping music and then hands over to the scene
 * loader. Start fills the lines before it starts the coroutine, because the coroutine walks that
 * same vector across many frames and the vector must not be resized meanwhile. The button's
 * handler only raises a flag; the coroutine polls it each frame and lowers it again, so one press
 * moves one line on.
 */
#include "game/events/StoryMgr.h"

#include <pugixml.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Label.h"

using namespace eng;

namespace qm {

StoryMgr::StoryMgr() {
  Handle("NextMessage", &StoryMgr::NextMessage);
}

void StoryMgr::Awake() {
  SceneObject* table = Object()->Tree().Find("SoundDataAssetLink");
  _soundDataAssetLink = table ? table->GetComponent<SoundDataAssetLink>() : nullptr;
}

void StoryMgr::Start() {
  _next = false;
  FillLines();
  StartCoroutine(Dialogue());
  BgmCall();
}

void StoryMgr::NextMessage() {
  _next = true;
}

void StoryMgr::FillLines() {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_string(_storyDataTxt.c_str());
  if (!parsed) {
    Log::Error("The story document does not read ({}); the story has no lines",
               parsed.description());
  }
  for (size_t i = 0; i < _dialogText.size(); ++i) {
    const std::string path = "/rows/Line_" + std::to_string(i);
    // After a failed parse an empty node stands in, whose attribute value is "". Each old line is
    // thus cleared, and the single error above is logged instead of a warning for each line.
    const pugi::xpath_node line = parsed ? doc.select_node(path.c_str()) : pugi::xpath_node();
    _dialogText[i] = line.node().attribute("Text").value();
    if (parsed && _dialogText[i].empty()) Log::Warn("The story document has no text at {}", path);
  }
}

Task StoryMgr::Dialogue() {
  co_await Wait(1.0);
  if (SceneObject* box = _messageGroup.Get()) box->SetActive(true);
  co_await Wait(0.2);
  for (const std::string& line : _dialogText) {
    if (line.empty()) continue;
    if (Label* label = _labelDialogText.Get()) {
      label->SetText(line);
      // The text must be set first: the reveal takes whatever the label holds at this moment as
      // its full text.
      label->Object()->SendMessage("ResetToBeginning");
    }
    co_await Wait(1.0);
    if (SceneObject* next = _dialogNextBn.Get()) next->SetActive(true);
    while (!_next) co_await NextFrame();
    if (SceneObject* next = _dialogNextBn.Get()) next->SetActive(false);
    _next = false;
    co_await Wait(0.2);
  }
  if (PreLoading* loader = _preLoading.Get()) {
    loader->SetEnabled(true);
  } else {
    Log::Error("The story has no loader to go on to the lobby");
  }
}

// The music: a new "BGM" object whose looping player plays clip 1 at the story's own volume.
void StoryMgr::BgmCall() {
  SceneObject* bgm = Object()->Tree().Create("BGM");
  // Kept off until loop, volume and clip are set, so the player starts with them in place.
  bgm->SetActive(false);
  auto* player = bgm->AddComponent<AudioSource>();
  player->_loop = true;
  player->_volume = kMusicVolume;
  if (SoundDataAssetLink* table = _soundDataAssetLink.Get()) {
    player->SetClip(table->Clip(kMusicClip));
  }
  bgm->SetActive(true);  // switching the object on starts the player
}

}  // namespace qm
