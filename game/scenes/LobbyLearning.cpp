/*
 * Builds the learning side of the lobby: the review opener with its badges, the "My words" page
 * and the bookmark popup. Each part is a tree of objects whose labels, marks and rows are stored
 * in a manager (`ReviewMgr`, `MyWordsMgr`), which fills them later. `BuildLearning` runs the steps
 * in order, since the bookmark popup needs the review manager's object and "My words" needs the
 * popup. Finally the popup and the page are made known to `BackKeyMgr`, with special handling for
 * a stage popup lying underneath.
 */
#include "game/scenes/LobbyLearning.h"

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Sprite.h"
#include "game/core/WordStats.h"
#include "game/learning/BookmarkPopupMgr.h"
#include "game/learning/MyWordsMgr.h"
#include "game/learning/ReviewMgr.h"
#include "game/lobby/IntroMgr.h"
#include "game/scenes/BookmarkPopup.h"
#include "game/scenes/LobbyKit.h"
#include "game/scenes/LobbyStyle.h"
#include "game/scenes/SceneKit.h"

namespace qm::lobbyscene {
using namespace eng;
using namespace kit;

namespace {

// The count badges sit on their openers' upper right, clear of the caption of the opener
// above and of the screen's edge.
constexpr Vec3 kBadgeAt{30, 30};
// "My words", top to bottom: the three tabs, six words, the footer's bookmarks, pages.
constexpr float kTabsY = 440, kTabStep = 215, kOrderNoteY = 386;
constexpr Vec3 kTabCaptionAt{-18, 0}, kTabCountAt{70, 0};
// Row r stands at 310 - 124 * r, so the six rows run from 310 down to -310, between the order note
// and the footer.
constexpr float kFirstRowY = 310, kRowStep = 124;
constexpr Vec3 kMarkAt{-292, 24};
// Texts are placed by their centres: the word covers -265 to -35 and the meaning, at 70 with width
// 180, covers -20 to 160. That leaves the right end for the bookmark and speaker buttons.
constexpr float kWordX = -150, kWordWidth = 230, kWordY = 26, kReadingY = -4;
constexpr float kMeaningX = 70, kMeaningWidth = 180;
constexpr float kRecordY = -31;
constexpr float kSpeakerX = 287, kBookmarkX = 215, kEntryY = 14;
constexpr Vec3 kEmptyNoteAt{0, 120};
constexpr float kBookmarksX = -220, kPrevX = 40, kPageX = 145, kNextX = 250;

// Tabs in WordState's order: new, learning, known.
const Tr kTabNames[MyWordsMgr::kStates] = {{226, "New"}, {224, "Learning"}, {225, "Known"}};
// This and the tables below are indexed by the same state as `kTabNames`; reorder them only
// together.
const char* const kTabControls[MyWordsMgr::kStates] = {"Bn_MyWords_New", "Bn_MyWords_Learning",
                                                       "Bn_MyWords_Known"};
constexpr Color kTabTints[MyWordsMgr::kStates] = {Color::Hex(0xa9d3ff), Color::Hex(0xffc98a),
                                                  Color::Hex(0x9ee6b4)};
const char* const kMarkSprites[MyWordsMgr::kStates] = {"Icon_WordNew", "Icon_WordLearning",
                                                       "Icon_WordKnown"};
const char* const kMarkNames[MyWordsMgr::kStates] = {"New", "Learning", "Known"};

// Returns the badge hidden and hands its number label back through `count`. The "0" is only a
// starting text.
SceneObject* Badge(SceneObject* opener, const std::string& name, CompRef<Label>& count) {
  SceneObject* badge = Image(opener, "Badge_" + name, "Lobby_Badge", kBadgeAt);
  count = Text(badge, "Label_" + name + "Count", "0", {0, 1}, 72, 30, Fitting(Title(20)))
              ->GetComponent<Label>();
  return Hidden(badge);
}

// --- review and the run of study days ---

ReviewMgr* BuildReview(SceneObject* screen, SceneObject* menu, const LobbyControllers& c) {
  SceneObject* open = FeatureButton(menu, "Bn_Review", "Bn_Review", Tr{223, "Review"},
                                    FeatureSlot::Review);
  auto* review = Node(screen, "ReviewMgr")->AddComponent<ReviewMgr>();
  review->_reviewBadge = Badge(open, "Review", review->_reviewCount);
  review->_lobbyController = c.intro->Object();
  // Looked up by name once, here, so the object must already be in the tree when the lobby's
  // learning part is built.
  review->_battleLoader = screen->Tree().FindAny("PreLoading");
  Clicks(open).OnClick(review, &ReviewMgr::StartReview);
  // The run of study days on the calendar's opener: a flame and the days.
  if (SceneObject* calendar = menu->FindChild("Bn_Open_Calendar")) {
    // The calendar's opener is found by name among the menu's children, so it has to be built
    // before this. Without it the streak fields of `ReviewMgr` simply stay unset.
    SceneObject* badge = Image(calendar, "Badge_Streak", "Lobby_Badge", kBadgeAt, kGold);
    Image(badge, "Icon_StreakBadge", "Calendar_StreakMark", {-20, 1})
        ->GetComponent<Sprite>()
        ->_coversTouches = false;
    review->_streakCount = Text(badge, "Label_StreakCount", "0", {12, 1}, 44, 30,
                                Fitting(Title(20)))
                               ->GetComponent<Label>();
    review->_streakBadge = Hidden(badge);
  }
  return review;
}

// --- "My words" ---

void BuildTabs(SceneObject* panel, MyWordsMgr* words) {
  for (int s = 0; s < MyWordsMgr::kStates; ++s) {
    // Centres the middle tab: states 0, 1 and 2 land at x = -215, 0 and 215.
    const Vec3 at{kTabStep * static_cast<float>(s - 1), kTabsY};
    SceneObject* tab = ButtonImage(panel, kTabControls[s], "Lobby_Tab", at, kTabTints[s]);
    Text(tab, std::string("Label_") + kTabControls[s], kTabNames[s], kTabCaptionAt, 130, 40,
         Fitting(Strong(26)));
    words->_tabCounts[s] = Text(tab, std::string("Label_Count_") + kTabControls[s], "0",
                                kTabCountAt, 50, 40, Fitting(Strong(26, kMutedInk)))
                               ->GetComponent<Label>();
    SceneObject* chosen = Image(tab, std::string("Chosen_") + kTabControls[s], "Lobby_TabSelected", {});
    // The highlight lies over the tab it belongs to; if it covered touches, the chosen tab's
    // button would not receive them.
    chosen->GetComponent<Sprite>()->_coversTouches = false;
    words->_tabSelected[s] = Hidden(chosen);
    words->_tabs[s] = tab;
    // All tabs share one handler, and `s` tells it which state to show.
    Clicks(tab).OnClick(words, &MyWordsMgr::ShowState, s);
  }
}

// A caption of the record line and the value after it.
CompRef<Label> RecordPair(SceneObject* row, const std::string& name, const Tr& caption, float x,
                          float captionWidth, float valueWidth, const std::string& n) {
  // `x` is the left edge of the pair, while texts are placed by their centres, hence the halves.
  // For "Right" with x = -272 and both widths 64, the caption is centred at -240; after a gap of 6
  // the value is centred at -170 and ends at -138, just before "Last" begins at -130.
  Text(row, "Label_" + name + "Caption_" + n, caption, {x + captionWidth / 2, kRecordY},
       captionWidth, 28, Fitting(Body(20, kMutedInk, Label::Align::Left)));
  return Text(row, "Label_" + name + "_" + n, "", {x + captionWidth + 6 + valueWidth / 2, kRecordY},
              valueWidth, 28, Fitting(Strong(20, kInk, Label::Align::Left)))
      ->GetComponent<Label>();
}

// Builds row `r` once, with empty texts, and records its parts in `_rows[r]`. Paging therefore
// reuses the same rows for other words, and `r` must be below `MyWordsMgr::kRows`.
void BuildRow(SceneObject* panel, MyWordsMgr* words, int r) {
  const std::string n = std::to_string(r);
  SceneObject* row = Image(panel, "MyWord_" + n, "Lobby_WordRow",
                           {0, kFirstRowY - kRowStep * static_cast<float>(r)});
  MyWordsMgr::Row& wired = words->_rows[static_cast<size_t>(r)];
  wired.root = row;
  for (int s = 0; s < MyWordsMgr::kStates; ++s) {
    SceneObject* mark =
        Image(row, std::string("Mark_MyWord") + kMarkNames[s] + "_" + n, kMarkSprites[s], kMarkAt);
    mark->GetComponent<Sprite>()->_coversTouches = false;
    // The three marks lie on the same spot and start hidden, so at most one should be shown at a
    // time.
    wired.marks[s] = Hidden(mark);
  }
  wired.word = Text(row, "Label_MyWord_" + n, "", {kWordX, kWordY}, kWordWidth, 44,
                    Fitting(Strong(32, kInk, Label::Align::Left)))
                   ->GetComponent<Label>();
  wired.reading = Text(row, "Label_MyWordReading_" + n, "", {kWordX, kReadingY}, kWordWidth, 28,
                       Fitting(Body(20, kDeepGold, Label::Align::Left)))
                      ->GetComponent<Label>();
  wired.meaning = Text(row, "Label_MyWordMeaning_" + n, "", {kMeaningX, kWordY}, kMeaningWidth, 44,
                       Fitting(Body(26, kMutedInk, Label::Align::Left)))
                      ->GetComponent<Label>();
  wired.right = RecordPair(row, "MyWordRight", Tr{228, "Right"}, -272, 64, 64, n);
  wired.last = RecordPair(row, "MyWordLast", Tr{229, "Last"}, -130, 56, 60, n);
  SceneObject* quick = Image(row, "Mark_MyWordQuick_" + n, "Icon_QuickAnswer", {-2, kRecordY});
  quick->GetComponent<Sprite>()->_coversTouches = false;
  // The quick-answer mark sits in the gap between the "Last" value, which ends at -8, and the
  // "Next review" caption, which starts at 22.
  wired.quick = Hidden(quick);
  wired.next = RecordPair(row, "MyWordNext", Tr{230, "Next review"}, 22, 104, 56, n);
  SceneObject* speaker = ButtonImage(row, "Bn_SpeakMyWord_" + n, "Bn_Speaker", {kSpeakerX, kEntryY});
  // One `WordStats` per row serves both buttons, so speaking and bookmarking act on the same word.
  // The row keeps it as `entry` to be given its word.
  auto* entry = speaker->AddComponent<WordStats>();
  Clicks(speaker).OnClick(entry, &WordStats::SpeakWord);
  // The bookmark is a child of the speaker, so its position is relative: 215 - 287 = -72 places it
  // at x = 215 on the row, at the speaker's height.
  SceneObject* bookmark = ButtonImage(speaker, "Bn_BookmarkMyWord_" + n, "Bn_Bookmark",
                                      {kBookmarkX - kSpeakerX, 0});
  Clicks(bookmark).OnClick(entry, &WordStats::BookmarkWord);
  wired.entry = entry;
  // Rows start hidden, so a page with fewer words than rows shows no blank ones until the manager
  // turns them on.
  Hidden(row);
}

// Unlike pages wired with `Opens` and `CloseButton`, this one opens and closes through
// `MyWordsMgr`. The manager therefore needs the parked position and the back key's object itself.
MyWordsMgr* BuildMyWords(SceneObject* screen, SceneObject* menu, const LobbyControllers& c) {
  SceneObject* open = FeatureButton(menu, "Bn_Open_MyWords", "Bn_MyWords", Tr{222, "My words"},
                                    FeatureSlot::MyWords);
  SceneObject* panel = PanelRoot(screen, "Panel_MyWords", "Lobby_PageBackdrop", {}, kParkedRight);
  auto* words = panel->AddComponent<MyWordsMgr>();
  words->_parked = kParkedRight;
  words->_backKey = c.backKey->Object();
  BuildTabs(panel, words);
  // The order note and the empty note are kept as objects and not as labels: their text is fixed
  // here, and what can change is whether they show.
  words->_orderNote = Text(panel, "Label_MyWordsOrder", Tr{232, "The weakest words come first."},
                           {0, kOrderNoteY}, 600, 30, Body(22, kMutedInk));
  for (int r = 0; r < MyWordsMgr::kRows; ++r) BuildRow(panel, words, r);
  words->_emptyNote =
      Hidden(Text(panel, "Label_MyWordsEmpty",
                  Tr{231, "No words here yet.\nPlay a stage to meet new words!"}, kEmptyNoteAt,
                  560, 120, Body(30, kMutedInk)));
  SceneObject* header = PageHeader(panel, "MyWords", Tr{222, "My words"});
  SceneObject* close = ButtonImage(header, "Bn_Close_MyWords", "Bn_Close", {300, 0});
  Clicks(close).OnClick(words, &MyWordsMgr::Close);
  SceneObject* footer = PageFooter(panel, "MyWords");
  Clicks(CaptionButton(footer, "Bn_MyWords_Bookmarks", "Lobby_OptionButton", Tr{227, "Bookmarks"},
                       {kBookmarksX, 0}, Strong(28), kGold))
      .OnClick(words, &MyWordsMgr::OpenBookmarks);
  // The scroll arrow sprites serve here as page buttons; they call the manager and move no list.
  // The page label stands between them.
  Clicks(ButtonImage(footer, "Bn_MyWordsPrev", "Bn_ScrollUp", {kPrevX, 0}))
      .OnClick(words, &MyWordsMgr::PreviousPage);
  words->_pageLabel =
      Text(footer, "Label_MyWordsPage", "", {kPageX, 0}, 90, 40, Fitting(Title(26)))
          ->GetComponent<Label>();
  Clicks(ButtonImage(footer, "Bn_MyWordsNext", "Bn_ScrollDown", {kNextX, 0}))
      .OnClick(words, &MyWordsMgr::NextPage);
  // Wired last, but the opener itself was made first and belongs to the menu, so it stays in place
  // while the panel slides.
  Clicks(open).OnClick(words, &MyWordsMgr::Open);
  return words;
}

// The back key closes the bookmark popup first, also over the stage popup (one of the lobby's
// four, which the key would otherwise close first): while it is open the stage popup is
// reported closed, and open again when the bookmark popup closes over it.
void WireBackKey(BookmarkPopupMgr* popup, BackKeyMgr& keys) {
  // The flag has to outlive this function and be shared by every call of the handler, even if the
  // handler is copied, so it lives on the heap. The back key is held through a `CompRef`, and the
  // handler does nothing once that is empty.
  auto coveredStageInfo = std::make_shared<bool>(false);
  CompRef<BackKeyMgr> back = &keys;
  popup->_onShown = [back, coveredStageInfo](bool open) {
    BackKeyMgr* k = back.Get();
    if (!k) return;
    if (open) {
      *coveredStageInfo = k->_isStageInfo;
      // Saved above before it is cleared. With the stage popup open, opening stores true and sets
      // `_isStageInfo` to false; closing sets it back to true. With it closed, false is stored and
      // closing leaves the flag alone. Shown and closed calls must alternate, because a second
      // "open" in a row would overwrite the saved value with false.
      k->_isStageInfo = false;
      k->PopupOn(BookmarkPopupMgr::kPopupName);
    } else {
      // Uses the same name as `PopupOn` and as the declaration in `BuildLearning`; all three have
      // to agree.
      k->PopupOff(BookmarkPopupMgr::kPopupName);
      if (*coveredStageInfo) k->_isStageInfo = true;
      *coveredStageInfo = false;
    }
  };
}

}  // namespace

// `menu` must already hold the calendar's opener, and `c.intro` and `c.backKey` must be set.
// Building the popup after the "My words" panel lets it cover that page.
void BuildLearning(SceneObject* screen, SceneObject* menu, const LobbyControllers& c) {
  ReviewMgr* review = BuildReview(screen, menu, c);
  MyWordsMgr* words = BuildMyWords(screen, menu, c);
  // Over every panel with word entries: the stage popup, "My words".
  BookmarkPopupMgr* popup = BuildBookmarkPopup(screen, review->Object());
  words->_bookmarks = popup;
  WireBackKey(popup, *c.backKey);
  // The bookmark popup over "My words" closes first.
  c.backKey->DeclarePopup(BookmarkPopupMgr::kPopupName, "Bn_Close_BookmarkPopup");
  // "My words" has no flag or lobby state of its own here, so the back key knows it by name. Keep
  // this after the bookmark popup's declaration, as the order decides which closes first.
  c.backKey->DeclarePopup(MyWordsMgr::kPopupName, "Bn_Close_MyWords");
}

}  // namespace qm::lobbyscene
