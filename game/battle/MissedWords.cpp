/*
 * Keeps the missed word ids and pages them through a fixed set of rows. SetWords replaces the list
 * and starts at the first page, the two paging methods only work out a page number, and ShowPage
 * alone fills the rows and the page controls.
 */
#include "game/battle/MissedWords.h"

#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/core/WordDataLoad.h"
#include "game/core/WordStats.h"
#include "game/core/WordText.h"
#include "game/util/SceneLookup.h"

namespace qm {
using namespace eng;

namespace {
std::string TextOf(const std::map<int, std::string>& texts, int id) {
  const auto it = texts.find(id);
  return it == texts.end() ? std::string() : it->second;
}
}  // namespace

MissedWords::MissedWords() {
  Handle("NextPage", &MissedWords::NextPage);
  Handle("PreviousPage", &MissedWords::PreviousPage);
}

void MissedWords::SetWords(std::vector<int> words) {
  std::vector<int> once;
  for (int id : words) {
    // Keeps the order of the first miss: 7, 3, 7 becomes 7, 3.
    if (std::find(once.begin(), once.end(), id) == once.end()) once.push_back(id);
  }
  _words = std::move(once);
  SetActive(_opener, !_words.empty());
  SetActive(_noneMissed, _words.empty());
  SetText(_count, std::to_string(_words.size()));
  ShowPage(0);
}

int MissedWords::PageCount() const {
  // Rounds up: 11 words give (11 + 4) / 5 = 3 pages. An empty list still counts as one page, which
  // keeps the clamp's range valid and the paging remainders from dividing by zero.
  return std::max<int>(1, (static_cast<int>(_words.size()) + kRows - 1) / kRows);
}

void MissedWords::ShowPage(int page) {
  _page = std::clamp(page, 0, PageCount() - 1);
  const WordDataLoad* words = WordDataLoad::_wordDataLoad;
  for (int r = 0; r < kRows; ++r) {
    const Row& row = _rows[r];
    const size_t at = static_cast<size_t>(_page * kRows + r);
    // Without a word database every row is hidden, as are the rows past the last word.
    const bool used = at < _words.size() && words;
    SetActive(row.root, used);
    if (!used) continue;
    const int id = _words[at];
    const std::string studied = TextOf(words->_wordDataDbKr, id);
    SetText(row.word, WordText::Question(studied));
    SetText(row.reading, WordText::Pronunciation(studied).value_or(""));
    SetText(row.meaning, WordText::Answer(TextOf(words->_wordDataDbJp, id)));
    if (WordStats* entry = row.entry.Get()) entry->_wordNum = id;
  }
  const bool pages = PageCount() > 1;
  SetActive(_pagePrevious, pages);
  SetActive(_pageNext, pages);
  SetText(_pageLabel, pages ? std::to_string(_page + 1) + "/" + std::to_string(PageCount()) : "");
}

void MissedWords::NextPage() {
  ShowPage((_page + 1) % PageCount());
}

void MissedWords::PreviousPage() {
  // Adding the count first keeps the remainder from going negative: page 0 of 3 goes to page 2.
  ShowPage((_page + PageCount() - 1) % PageCount());
}

}  // namespace qm
