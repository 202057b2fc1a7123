/*
 * Plays a scripted dialogue as a coroutine. Start parses the document, gathers the lines of the
 * selected group into eventItem and launches Dialogue, which walks them, pausing at each until
 * NextMessage sets _next. After the last line it records the event and runs Ending, whose last
 * step enables the loader that leaves the scene. DocumentReads keeps both the rows and the
 * outcome, so the calls made per row do not parse again.
 */
#include "game/events/PrincessEventMgr.h"

#include <pugixml.hpp>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/core/PlayerKeys.h"
#include "game/events/TextNumber.h"
#include "game/util/SceneLookup.h"

namespace qm {
using namespace eng;

PrincessEventMgr::PrincessEventMgr() {
  Handle("NextMessage", &PrincessEventMgr::NextMessage);
}

void PrincessEventMgr::Start() {
  _next = false;
  if (!DocumentReads()) {
    BackToLobby();
    return;
  }
  eventItem.clear();
  const int group = selectEventGroupNum;
  // Both ends of the range have to exist: with startNum {1, 13} only group 0 qualifies and gives
  // rows 1 to 12, while an unknown group gets the empty range 0 to 0.
  const bool known = group >= 0 && group + 1 < static_cast<int>(startNum.size());
  if (!known) Log::Error("Princess event: there is no event group {}", group);
  const int first = known ? startNum[group] : 0, end = known ? startNum[group + 1] : 0;
  for (int row = first; row < end; ++row) {
    if (std::optional<PrincessEvenItem> line = CallDialogItem(row)) {
      eventItem.push_back(std::move(*line));
    }
  }
  StartCoroutine(Dialogue());
  if (AudioSource* music = audios.Get()) music->SetVolume(keys::kBgmVolume.Get());
}

void PrincessEventMgr::NextMessage() {
  _next = true;
}

bool PrincessEventMgr::DocumentReads() {
  if (_parsed) return _reads;
  // Set before parsing so that a failure is remembered as well: later calls return false without
  // parsing or logging again.
  _parsed = true;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_string(eventData.c_str());
  if (!parsed) {
    Log::Error("Princess event: the dialogue document does not read ({}, at byte {})",
               parsed.description(), parsed.offset);
    return _reads = false;
  }
  // One walk: each row by its name, the last of a name counting.
  for (const pugi::xml_node& node : doc.child("rows").children()) {
    if (node.type() != pugi::node_element) continue;
    Row row;
    row.hasDir = static_cast<bool>(node.attribute("Dir"));
    row.dir = node.attribute("Dir").value();
    row.text = node.attribute("Text").value();
    // Row owns copies of the texts, because doc and its nodes are gone when this method returns.
    _rows[node.name()] = std::move(row);
  }
  return _reads = true;
}

int PrincessEventMgr::SpeechBoxCount() const {
  // A box is usable only with its label and button: two boxes and two labels but one button count
  // as 1, and a row with Dir 1 is then skipped.
  return static_cast<int>(
      std::min({_messageGroup.size(), _labelDialogText.size(), _dialogNextBn.size()}));
}

std::optional<PrincessEvenItem> PrincessEventMgr::CallDialogItem(int num) {
  if (!DocumentReads()) return std::nullopt;
  PrincessEvenItem line;
  line.id = num;
  const std::string name = "Dialog_" + std::to_string(num);
  const auto found = _rows.find(name);
  if (found == _rows.end()) {
    Log::Warn("Princess event: the dialogue has no {}; it is an empty line", name);
    return line;  // speech box 0, no text
  }
  const Row& row = found->second;
  const std::optional<int> dir = row.hasDir ? ParseWholeNumber(row.dir) : std::nullopt;
  if (!dir || *dir < 0 || *dir >= SpeechBoxCount()) {
    Log::Error("Princess event: {} names the speech box \"{}\", which does not exist; it is "
               "skipped",
               name, row.hasDir ? row.dir : "(none)");
    return std::nullopt;
  }
  line.dir = *dir;
  line.dialog = row.text;
  return line;
}

Task PrincessEventMgr::Dialogue() {
  co_await Wait(1.0);
  // The loop holds a reference into eventItem across its waits, so the list must not change while
  // the dialogue runs.
  for (const PrincessEvenItem& line : eventItem) {
    const ObjRef box = _messageGroup[line.dir];
    const ObjRef next = _dialogNextBn[line.dir];
    SetActive(box, true);
    if (Label* label = _labelDialogText[line.dir].Get()) {
      label->SetText(line.dialog);
      label->Object()->SendMessage("ResetToBeginning");
    }
    co_await Wait(kLineSeconds);
    SetActive(next, true);
    while (!_next) co_await NextFrame();
    SetActive(next, false);
    SetActive(box, false);
    // Uses up the press; left set, it would end the next line's wait at once.
    _next = false;
    co_await Wait(kLineGap);
  }
  // Played to its end: only now is the event taken.
  keys::GetClearRewardKey(kEventGroup).Set(1);
  co_await Ending();
}

Task PrincessEventMgr::Ending() {
  co_await Wait(kEndingDelay);
  SetActive(uiEnding, true);
  co_await Wait(kEndingSeconds);
  BackToLobby();
}

void PrincessEventMgr::BackToLobby() {
  if (PreLoading* loader = _preLoading.Get()) {
    loader->SetEnabled(true);
  } else {
    Log::Error("Princess event: no loader to go back to the lobby");
  }
}

}  // namespace qm
