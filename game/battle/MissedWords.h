#pragma once
// The words answered wrong or too late in a battle, on its result screen: the result's
// control that opens their list (with their count; a note in its place when none was
// missed), and the list itself, five words a page, each with its studied-language text, its
// pronunciation, its meaning and a word entry that speaks it (and bookmarks it). Each word
// stands in the list once however often it was missed.
#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Label;
}

namespace qm {

class WordStats;

class MissedWords : public eng::Behaviour {
 public:
  static constexpr int kRows = 5;

  struct Row {
    eng::ObjRef root;
    eng::CompRef<eng::Label> word, reading, meaning;
    eng::CompRef<WordStats> entry;
  };

  MissedWords();

  // Set by the scene's builder.
  std::array<Row, kRows> _rows;
  eng::ObjRef _opener;              // the result's control that opens the list
  eng::CompRef<eng::Label> _count;  // the number of words on it
  eng::ObjRef _noneMissed;          // the result's note when every answer was right in time
  eng::ObjRef _pagePrevious, _pageNext;
  eng::CompRef<eng::Label> _pageLabel;  // "1/3"

  // The battle's missed words, once each; shows the opener or the note.
  void SetWords(std::vector<int> words);
  const std::vector<int>& Words() const { return _words; }
  int Page() const { return _page; }
  int PageCount() const;
  void ShowPage(int page);
  void NextPage();
  void PreviousPage();

 private:
  std::vector<int> _words;
  int _page = 0;
};

}  // namespace qm
