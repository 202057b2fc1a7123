#pragma once
// The bookmark popup, in the lobby (over the stage popup and the "My words" panel) and in the
// battle (over the next stage's words and the missed words) alike. A word entry's bookmark
// control sends "OnClick" to "Bn_ShowPopupSetBookmark", whose button opens the popup for the
// word that entry recorded (WordStats::_bookmarkWordNum): the word with a control to bookmark
// it or take the bookmark away, the list of bookmarked words (five a page, each spoken and
// removable), and a practice battle on them. "My words" opens it on the list alone.
//
// A press that changes the bookmarks acts once however quickly it is repeated: the word's
// "remove" control takes the place of its "bookmark" control, and a removed row takes the
// next word, so the second press of a double press would undo the first or take away a word
// not pressed. Presses within kQuickPress seconds of a change are ignored.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/ObjRef.h"

namespace eng {
class Label;
class Button;
}  // namespace eng

namespace qm {

class WordStats;

class BookmarkPopupMgr : public eng::Behaviour {
 public:
  static constexpr int kRows = 5;
  static constexpr const char* kPopupName = "BookmarkPopup";  // to the back key
  // A second press this soon after a change (unscaled seconds) is the same press.
  static constexpr double kQuickPress = 0.5;

  struct Row {
    eng::ObjRef root;
    eng::CompRef<eng::Label> word, meaning;
    eng::CompRef<WordStats> entry;  // the speaker
  };

  BookmarkPopupMgr();

  // Set by the scene's builder. The popup is this object, waiting at `_parked`.
  eng::Vec3 _parked{1500, 0, 0};
  eng::ObjRef _wordGroup;  // the word the popup opened for, with its two controls
  eng::CompRef<eng::Label> _word, _meaning;
  eng::ObjRef _bookmarkOn, _bookmarkOff;  // "bookmark this word", "remove the bookmark"
  std::array<Row, kRows> _rows;
  eng::CompRef<eng::Label> _countLabel, _pageLabel;
  eng::ObjRef _pagePrevious, _pageNext, _emptyNote;
  eng::CompRef<eng::Button> _practise;
  // Receives "StartStudyBattle" once the practice is set up: the battle controller, or the
  // lobby's review controller.
  eng::ObjRef _departure;
  // Told when the popup opens (true) and closes (false): the lobby's back key.
  std::function<void(bool)> _onShown;

  // "Bn_ShowPopupSetBookmark": for the word of the last bookmark control pressed.
  void Open();
  // The list alone.
  void OpenList();
  void Close();
  bool IsOpen() const { return _open; }
  void BookmarkWord();
  void RemoveWord();
  void RemoveRow(int row);
  void NextPage();
  void PreviousPage();
  // A practice battle on the bookmarks (two at least: one alone is joined by the weakest
  // other word of its stage).
  void Practise();

  int Word() const { return _wordNum; }
  const std::vector<int>& Shown() const { return _shown; }

 private:
  void Show(int wordNum);
  void Refresh();
  int PageCount() const;
  // Whether a change may be made now; notes that it is.
  bool ChangeAllowed();

  int _wordNum = -1;  // -1: opened on the list alone
  std::vector<int> _shown;
  int _page = 0;
  bool _open = false;
  bool _leaving = false;
  double _lastChange = -1e9;  // unscaled time of the last change
};

}  // namespace qm
