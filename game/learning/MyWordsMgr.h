#pragma once
// The lobby's "My words" panel: the words by where the player stands with them (learning,
// known, new), each list the weakest first, six words a page. Each word shows its text, its
// pronunciation and meaning, its record (right answers of those asked, the day of the last
// answer with a mark when it was quick, the day it is next due in the review) and a word entry
// that speaks it and opens the bookmark popup. New words are those of the open stages never
// answered yet, in their order.
#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"
#include "game/core/WordRecords.h"

namespace eng {
class Label;
}

namespace qm {

class WordStats;
class BookmarkPopupMgr;

class MyWordsMgr : public eng::Behaviour {
 public:
  static constexpr int kRows = 6;
  static constexpr int kStates = 3;  // the tabs, in WordState's order: new, learning, known
  static constexpr const char* kPopupName = "MyWords";  // to the back key

  struct Row {
    eng::ObjRef root;
    std::array<eng::ObjRef, kStates> marks;
    eng::CompRef<eng::Label> word, reading, meaning, right, last, next;
    eng::ObjRef quick;  // the mark of a critical last answer
    eng::CompRef<WordStats> entry;
  };

  MyWordsMgr();

  // Set by the scene's builder. The panel is this object, waiting at `_parked`.
  eng::Vec3 _parked{1500, 0, 0};
  std::array<Row, kRows> _rows;
  std::array<eng::ObjRef, kStates> _tabs;          // the tab controls
  std::array<eng::ObjRef, kStates> _tabSelected;   // the mark of the chosen tab
  std::array<eng::CompRef<eng::Label>, kStates> _tabCounts;
  eng::CompRef<eng::Label> _pageLabel;
  eng::ObjRef _emptyNote;
  eng::ObjRef _orderNote;  // "the weakest first": not for the new words, listed in order
  eng::CompRef<BookmarkPopupMgr> _bookmarks;
  eng::ObjRef _backKey;  // told "PopupOn" / "PopupOff"

  void Open();
  void Close();
  void ShowState(int state);
  void NextPage();
  void PreviousPage();
  void OpenBookmarks();

  WordState Chosen() const { return _state; }
  const std::vector<int>& Listed() const { return _listed; }
  int Page() const { return _page; }
  int PageCount() const;

 private:
  void Gather();
  void ShowPage();

  bool _open = false;
  WordState _state = WordState::Learning;
  std::array<std::vector<int>, kStates> _words;  // every state's words, weakest first
  std::vector<int> _listed;
  int _page = 0;
};

}  // namespace qm
