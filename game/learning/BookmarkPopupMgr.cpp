/*
 * Shows one word with its bookmark controls above a paged list of the bookmarked words, and starts
 * a practice on them. The word records hold the bookmarks; the popup keeps only a reversed copy
 * for display. Each change is written to the records and followed by Refresh, which reads the list
 * again and redraws everything. Opening goes through Show, where -1 stands for the list without a
 * word.
 */
#include "game/learning/BookmarkPopupMgr.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpringPosition.h"
#include "game/core/StageNumbering.h"
#include "game/core/WordDataLoad.h"
#include "game/core/WordRecords.h"
#include "game/core/WordStats.h"
#include "game/core/WordText.h"
#include "game/util/SceneLookup.h"
#include "game/util/SystemStateMgr.h"

namespace qm {
using namespace eng;

namespace {

// An id without text, or a scene without loaded word data, gives an empty string, so the label
// goes blank and the row stays.
std::string Studied(int id) {
  const WordDataLoad* words = WordDataLoad::_wordDataLoad;
  if (!words) return {};
  const auto it = words->_wordDataDbKr.find(id);
  return it == words->_wordDataDbKr.end() ? std::string() : WordText::Question(it->second);
}

std::string Meaning(int id) {
  const WordDataLoad* words = WordDataLoad::_wordDataLoad;
  if (!words) return {};
  const auto it = words->_wordDataDbJp.find(id);
  return it == words->_wordDataDbJp.end() ? std::string() : WordText::Answer(it->second);
}

}  // namespace

BookmarkPopupMgr::BookmarkPopupMgr() {
  Handle("Open", &BookmarkPopupMgr::Open);
  Handle("OpenList", &BookmarkPopupMgr::OpenList);
  Handle("Close", &BookmarkPopupMgr::Close);
}

void BookmarkPopupMgr::Open() {
  const int word = WordStats::_bookmarkWordNum;
  // The word number is shared static state written elsewhere, so it is checked against the range
  // of the records before it is used as an id.
  if (word < 0 || word >= records::kWordCount) {
    Log::Error("Bookmarks: no word entry asked for the popup");
    return;
  }
  Show(word);
}

void BookmarkPopupMgr::OpenList() {
  Show(-1);
}

void BookmarkPopupMgr::Show(int wordNum) {
  _wordNum = wordNum;
  _page = 0;
  Refresh();
  SpringPosition::Begin(Object(), {0, 0, 0});
  // Show may run again while the popup is open, for another word; the listener hears only the
  // change from closed to open, which pairs each true with one false from Close.
  if (!_open && _onShown) _onShown(true);
  _open = true;
}

void BookmarkPopupMgr::Close() {
  if (!_open) return;
  _open = false;
  SpringPosition::Begin(Object(), _parked);
  if (_onShown) _onShown(false);
}

// Only an accepted change moves the time stamp; ignored presses do not lengthen the pause. Callers
// test this last, so a press that has nothing to change does not start a pause either.
bool BookmarkPopupMgr::ChangeAllowed() {
  const double now = Time::UnscaledTime();
  if (now - _lastChange < kQuickPress) return false;
  _lastChange = now;
  return true;
}

void BookmarkPopupMgr::BookmarkWord() {
  if (_wordNum < 0 || !ChangeAllowed()) return;
  records::SetBookmarked(_wordNum, true);
  Refresh();
}

void BookmarkPopupMgr::RemoveWord() {
  if (_wordNum < 0 || !ChangeAllowed()) return;
  records::SetBookmarked(_wordNum, false);
  Refresh();
}

void BookmarkPopupMgr::RemoveRow(int row) {
  // Page 2, counted from 0, and row 1 give entry 11 of the list. The row is checked below before
  // the index is used, so a negative one never reaches the list.
  const size_t at = static_cast<size_t>(_page * kRows + row);
  if (row < 0 || row >= kRows || at >= _shown.size() || !ChangeAllowed()) return;
  records::SetBookmarked(_shown[at], false);
  Refresh();
}

int BookmarkPopupMgr::PageCount() const {
  // Rounds up: 5 words make one page, 6 make two. An empty list still counts as one page, which
  // keeps the modulo in the paging methods from dividing by zero.
  return std::max<int>(1, (static_cast<int>(_shown.size()) + kRows - 1) / kRows);
}

void BookmarkPopupMgr::NextPage() {
  _page = (_page + 1) % PageCount();
  Refresh();
}

void BookmarkPopupMgr::PreviousPage() {
  // The page count is added first so that page 0 does not become -1: with 3 pages, (0 + 3 - 1) % 3
  // is 2, the last page.
  _page = (_page + PageCount() - 1) % PageCount();
  Refresh();
}

void BookmarkPopupMgr::Refresh() {
  // The latest bookmark first.
  _shown = records::Bookmarks();
  std::reverse(_shown.begin(), _shown.end());
  // The list may have shrunk. With 11 words the last page, 2, holds one; once that is removed 10
  // words fill two pages and the page shown becomes 1.
  _page = std::clamp(_page, 0, PageCount() - 1);

  SetActive(_wordGroup, _wordNum >= 0);
  if (_wordNum >= 0) {
    SetText(_word, Studied(_wordNum));
    SetText(_meaning, Meaning(_wordNum));
    const bool kept = records::IsBookmarked(_wordNum);
    SetActive(_bookmarkOn, !kept);
    SetActive(_bookmarkOff, kept);
  }
  for (int r = 0; r < kRows; ++r) {
    const Row& row = _rows[r];
    const size_t at = static_cast<size_t>(_page * kRows + r);
    SetActive(row.root, at < _shown.size());
    if (at >= _shown.size()) continue;
    const int id = _shown[at];
    SetText(row.word, Studied(id));
    SetText(row.meaning, Meaning(id));
    // Rows are reused for other words, so the entry's number must follow the text or it would
    // still act for the previous word.
    if (WordStats* entry = row.entry.Get()) entry->_wordNum = id;
  }
  SetText(_countLabel, std::to_string(_shown.size()));
  const bool pages = PageCount() > 1;
  SetActive(_pagePrevious, pages);
  SetActive(_pageNext, pages);
  SetText(_pageLabel, pages ? std::to_string(_page + 1) + "/" + std::to_string(PageCount()) : "");
  SetActive(_emptyNote, _shown.empty());
  if (Button* practise = _practise.Get()) practise->_isEnabled = !_shown.empty();
}

void BookmarkPopupMgr::Practise() {
  if (!_open || _leaving) return;
  std::vector<int> words = records::Bookmarks();
  if (words.empty()) return;
  // The first bookmark in the records' own order, not the first one displayed, decides which stage
  // may supply a second word.
  const int stage = words.front() / stages::kWordsPerStage;
  const stages::WordRange range = stages::StageWords(stage);
  words = records::AtLeastTwo(std::move(words), records::Range(range.min, range.max));
  SystemStateMgr* state = SystemStateMgr::_systemStateMgr;
  SceneObject* departure = _departure.Get();
  // Both are checked before anything is changed, so a failed attempt leaves no study set up and
  // the button can be pressed again.
  if (!state || !departure) {
    Log::Error("Bookmarks: no way into a practice battle from this scene");
    return;
  }
  _leaving = true;
  // The study must be in place before the message, since the receiver starts the battle from it.
  state->SetStudy(StudyKind::Bookmarks, std::move(words));
  departure->SendMessage("StartStudyBattle");
}

}  // namespace qm
