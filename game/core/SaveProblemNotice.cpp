/*
 * Moves notices from the preference store to the player, one per update at most. Update takes a
 * notice, NoticeText words it, Wrapped breaks it into lines and Show delivers it by message or on
 * a label, depending on whether a receiver name is set. Show also stamps _shownAt, which both the
 * spacing of messages and Holding are measured from.
 */
#include "game/core/SaveProblemNotice.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/Utf8.h"

using namespace eng;

namespace qm {

SaveProblemNotice* SaveProblemNotice::_saveProblemNotice = nullptr;

SaveProblemNotice* SaveProblemNotice::ToReceiver(SceneTree& tree, std::string receiver,
                                                 int lineLength) {
  auto* notice = tree.Create("SaveProblemNotice")->AddComponent<SaveProblemNotice>();
  notice->_receiverName = std::move(receiver);
  notice->_lineLength = lineLength;
  return notice;
}

SaveProblemNotice* SaveProblemNotice::ToLabel(SceneTree& tree, std::string_view labelName,
                                              int lineLength, double holdSeconds) {
  auto* notice = tree.Create("SaveProblemNotice")->AddComponent<SaveProblemNotice>();
  SceneObject* labelObj = tree.FindAny(labelName);
  notice->_label = labelObj ? labelObj->GetComponent<Label>() : nullptr;
  notice->_lineLength = lineLength;
  notice->_holdSeconds = holdSeconds;
  return notice;
}

void SaveProblemNotice::Awake() {
  _saveProblemNotice = this;
}

void SaveProblemNotice::OnDestroy() {
  // Clears the pointer only if it is still this object's, because a newer notice may have replaced
  // it in Awake.
  if (_saveProblemNotice == this) _saveProblemNotice = nullptr;
}

bool SaveProblemNotice::Holding() const {
  return _shownAt >= 0 && Time::UnscaledTime() < _shownAt + _holdSeconds;
}

void SaveProblemNotice::Update() {
  const bool box = !_receiverName.empty();
  // Returns before taking anything, so the next notice stays in the store meanwhile. With the
  // default spacing, one shown at 10.0 delays the next until 12.5. Labels skip this wait because
  // they append.
  if (box && _shownAt >= 0 && Time::UnscaledTime() < _shownAt + _spacingSeconds) return;
  const std::optional<keys::Notice> notice = keys::TakeNotice();
  if (!notice) return;
  Show(Wrapped(NoticeText(*notice), _lineLength));
}

void SaveProblemNotice::Show(const std::string& text) {
  _shownAt = Time::UnscaledTime();
  if (!_receiverName.empty()) {
    SceneObject* receiver = Object()->Tree().Find(_receiverName);
    if (!receiver || !receiver->SendMessage("ShowWarningMessage", text)) {
      Log::Warn("Saved data: no \"{}\" shows the notice \"{}\"", _receiverName, text);
    }
    return;
  }
  Label* label = _label.Get();
  if (!label) {
    Log::Warn("Saved data: no label shows the notice \"{}\"", text);
    return;
  }
  label->SetText(label->Text().empty() ? text : label->Text() + "\n\n" + text);
}

std::string SaveProblemNotice::NoticeText(const keys::Notice& notice) {
  if (notice.kind == keys::Notice::Kind::Recovered) {
    return "Your saved data was damaged. It was kept as " + notice.keptAs.filename().string() +
           " and a new game begins.";
  }
  return std::string("Your progress cannot be saved. ") + PrefStore::FailureText(notice.failure) +
         ".";
}

// Fills lines greedily, counting UTF-8 characters, not bytes. With a length of 10, "new game
// begins" puts "new game" (8) on one line; adding "begins" would make 15, so it starts the next.
std::string SaveProblemNotice::Wrapped(std::string_view text, int lineLength) {
  std::string out;
  size_t lineChars = 0;
  while (!text.empty()) {
    const size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    // Blanks in a row produce empty words; dropping them leaves a single blank between words.
    if (word.empty()) continue;
    const size_t wordChars = utf8::Count(word);
    // The first test keeps a word longer than the line from opening the text with an empty line.
    if (lineChars > 0 && lineChars + 1 + wordChars > static_cast<size_t>(lineLength)) {
      out += '\n';
      lineChars = 0;
    } else if (lineChars > 0) {
      out += ' ';
      ++lineChars;
    }
    out += word;
    lineChars += wordChars;
  }
  return out;
}

}  // namespace qm
