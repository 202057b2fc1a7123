/*
 * Sorts the words into one list per learning state and shows the chosen list page by page. Open
 * gathers the lists and counts once, and ShowState copies one of them into the displayed list.
 * Paging works on that copy, while ShowPage reads each visible word's record afresh. The lists
 * therefore stay as they were at opening until Open runs again, even if a record changes
 * meanwhile.
 */
#include "game/learning/MyWordsMgr.h"

#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/services/WallClock.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpringPosition.h"
#include "game/core/DayNumber.h"
#include "game/core/WordDataLoad.h"
#include "game/core/WordStats.h"
#include "game/core/WordText.h"
#include "game/learning/BookmarkPopupMgr.h"
#include "game/util/SceneLookup.h"

namespace qm {
using namespace eng;

namespace {

// Month and day, as the calendar's day stamps write them ("5/12").
std::string MonthDay(int month, int day) {
  return std::to_string(month) + "/" + std::to_string(day);
}

std::string TextOf(const std::map<int, std::string>& texts, int id) {
  const auto it = texts.find(id);
  return it == texts.end() ? std::string() : it->second;
}

}  // namespace

MyWordsMgr::MyWordsMgr() {
  Handle("Open", &MyWordsMgr::Open);
  Handle("Close", &MyWordsMgr::Close);
  Handle("ShowState", &MyWordsMgr::ShowState);
  Handle("NextPage", &MyWordsMgr::NextPage);
  Handle("PreviousPage", &MyWordsMgr::PreviousPage);
}

void MyWordsMgr::Open() {
  // Must come before the choice of tab, which looks at which lists are empty. With no word
  // learning and 7 known the known tab opens; with both empty it is the learning tab, showing its
  // empty note.
  Gather();
  // The words being learned come first, as long as there are any.
  ShowState(static_cast<int>(_words[static_cast<size_t>(WordState::Learning)].empty() &&
                                     !_words[static_cast<size_t>(WordState::Known)].empty()
                                 ? WordState::Known
                                 : WordState::Learning));
  SpringPosition::Begin(Object(), {0, 0, 0});
  // Opening again while open gathers anew but does not report a second popup, so the back key gets
  // one "PopupOn" for each "PopupOff".
  if (!_open) {
    if (SceneObject* keys = _backKey.Get()) keys->SendMessage("PopupOn", std::string(kPopupName));
  }
  _open = true;
}

void MyWordsMgr::Close() {
  if (!_open) return;
  _open = false;
  SpringPosition::Begin(Object(), _parked);
  if (SceneObject* keys = _backKey.Get()) keys->SendMessage("PopupOff", std::string(kPopupName));
}

void MyWordsMgr::Gather() {
  // The lists live on between openings; without this each word would be added a second time.
  for (auto& words : _words) words.clear();
  for (int id = 0; id < records::kWordCount; ++id) {
    const WordState state = records::Read(id).State();
    // Only new words are held back when not playable. A word already answered is listed whether or
    // not it is playable now.
    if (state == WordState::New && !records::Playable(id)) continue;
    _words[static_cast<size_t>(state)].push_back(id);
  }
  // The new words are left out of the sorting and so keep the ascending ids of the loop above.
  records::SortWeakestFirst(_words[static_cast<size_t>(WordState::Learning)]);
  records::SortWeakestFirst(_words[static_cast<size_t>(WordState::Known)]);
  for (size_t s = 0; s < kStates; ++s) SetText(_tabCounts[s], std::to_string(_words[s].size()));
}

void MyWordsMgr::ShowState(int state) {
  // The state arrives as a plain number from a message and indexes the arrays below, so others are
  // turned away here.
  if (state < 0 || state >= kStates) return;
  _state = static_cast<WordState>(state);
  _listed = _words[static_cast<size_t>(state)];
  // The new list may have fewer pages than the old one; starting at 0 keeps the page valid.
  _page = 0;
  for (size_t s = 0; s < kStates; ++s) SetActive(_tabSelected[s], static_cast<int>(s) == state);
  SetActive(_orderNote, _state != WordState::New);
  ShowPage();
}

int MyWordsMgr::PageCount() const {
  // 13 words at six a page give (13 + 5) / 6 = 3 pages; an empty list gives 1, so the label reads
  // "1/1" and the modulo has a divisor.
  return std::max<int>(1, (static_cast<int>(_listed.size()) + kRows - 1) / kRows);
}

void MyWordsMgr::NextPage() {
  _page = (_page + 1) % PageCount();
  ShowPage();
}

void MyWordsMgr::PreviousPage() {
  _page = (_page + PageCount() - 1) % PageCount();
  ShowPage();
}

void MyWordsMgr::OpenBookmarks() {
  if (BookmarkPopupMgr* popup = _bookmarks.Get()) popup->OpenList();
}

void MyWordsMgr::ShowPage() {
  const WordDataLoad* words = WordDataLoad::_wordDataLoad;
  for (int r = 0; r < kRows; ++r) {
    const Row& row = _rows[r];
    const size_t at = static_cast<size_t>(_page * kRows + r);
    // Without loaded word data all rows are hidden, though the page label and the empty note still
    // follow the list.
    const bool used = words && at < _listed.size();
    SetActive(row.root, used);
    if (!used) continue;
    const int id = _listed[at];
    const WordRecord record = records::Read(id);
    const std::string studied = TextOf(words->_wordDataDbKr, id);
    SetText(row.word, WordText::Question(studied));
    SetText(row.reading, WordText::Pronunciation(studied).value_or(""));
    SetText(row.meaning, WordText::Answer(TextOf(words->_wordDataDbJp, id)));
    const auto state = static_cast<size_t>(record.State());
    // Exactly the mark of the record's present state is switched on; the others must be switched
    // off because the row may have shown another word before.
    for (size_t s = 0; s < kStates; ++s) SetActive(row.marks[s], s == state);
    // Guards the day columns: a word never asked has no last answer to date, so it shows "-"
    // there. One asked 4 times with 3 right shows "3/4".
    const bool asked = record.asked > 0;
    SetText(row.right, asked ? std::to_string(record.right) + "/" + std::to_string(record.asked)
                             : "-");
    if (asked) {
      // The two days are stored differently: the last answer is an epoch time and needs the local
      // calendar, while the due day is a day number converted directly.
      const LocalDateTime last = LocalDateTime::FromEpoch(static_cast<double>(record.lastAnswer));
      SetText(row.last, MonthDay(last.month, last.day));
      const days::Date due = days::DateOf(record.dueDay);
      SetText(row.next, MonthDay(due.month, due.day));
    } else {
      SetText(row.last, "-");
      SetText(row.next, "-");
    }
    SetActive(row.quick, asked && record.lastCritical);
    if (WordStats* entry = row.entry.Get()) entry->_wordNum = id;
  }
  SetText(_pageLabel, std::to_string(_page + 1) + "/" + std::to_string(PageCount()));
  SetActive(_emptyNote, _listed.empty());
}

}  // namespace qm
