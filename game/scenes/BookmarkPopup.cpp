/*
 * Builds the bookmark popup as a parked panel and hands its parts to the BookmarkPopupMgr on that
 * panel. Clicks go to the manager's methods, except a row's speaker, which calls the word entry on
 * its own object. Labels, rows and page controls are stored in the manager's fields, so that it
 * can fill, show and hide them later. The opener stands outside the panel and reaches the manager
 * through the same click wiring.
 */
#include "game/scenes/BookmarkPopup.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/SpringPosition.h"
#include "game/core/WordStats.h"
#include "game/learning/BookmarkPopupMgr.h"
#include "game/scenes/LobbyStyle.h"
#include "game/scenes/SceneKit.h"

namespace qm::kit {
using namespace eng;
using lobbyscene::Body;
using lobbyscene::kDim;
using lobbyscene::kGold;
using lobbyscene::kGreen;
using lobbyscene::kInk;
using lobbyscene::kMutedInk;
using lobbyscene::kRuby;
using lobbyscene::Strong;

namespace {

// Where the popup waits, and its plate (the stage popup's scroll of paper), top to bottom: the
// title, the word it opened for with its two controls, the list's heading, five rows, the
// pages and the practice.
constexpr Vec3 kParked{0, -1600, 0};
constexpr Vec3 kPlateAt{0, 20};
constexpr float kTitleY = 430;
constexpr Vec3 kCloseAt{275, 445};
constexpr float kWordY = 345, kMeaningY = 295, kToggleY = 215;
constexpr float kHeadingY = 140;
// Row r stands at 90 - 78 * r: row 0 at 90, row 4 at -222. A sixth row would land at -300, right
// on the page controls.
constexpr float kFirstRowY = 90, kRowStep = 78;
// Texts are placed by their centre: the word spans -260 to -40 and the meaning -25 to 135, which
// leaves the space from there on for the buttons at 170 and 245. Widening one column means moving
// the next.
constexpr float kRowWordX = -150, kRowWordWidth = 220;
constexpr float kRowMeaningX = 55, kRowMeaningWidth = 160;
constexpr float kRowRemoveX = 170, kRowSpeakerX = 245;
constexpr float kPagesY = -300, kPageArrowX = 90;
constexpr float kPractiseY = -395;
constexpr Vec3 kEmptyNoteAt{0, -60};

// Builds row `r` and wires it into the popup's slot of the same index, so `r` must stay below the
// size of `_rows`. The parts are placed relative to the row, so moving the row moves them all.
SceneObject* Row(SceneObject* plate, BookmarkPopupMgr* popup, int r) {
  const std::string n = std::to_string(r);
  const float y = kFirstRowY - kRowStep * static_cast<float>(r);
  SceneObject* row = Node(plate, "BookmarkRow_" + n, {0, y});
  BookmarkPopupMgr::Row& wired = popup->_rows[static_cast<size_t>(r)];
  wired.root = row;
  wired.word = Text(row, "Label_BookmarkWord_" + n, "", {kRowWordX, 0}, kRowWordWidth, 50,
                    Fitting(Strong(30, kInk, Label::Align::Left)))
                   ->GetComponent<Label>();
  wired.meaning = Text(row, "Label_BookmarkMeaning_" + n, "", {kRowMeaningX, 0}, kRowMeaningWidth,
                       44, Fitting(Body(26, kMutedInk, Label::Align::Left)))
                      ->GetComponent<Label>();
  SceneObject* remove = ButtonImage(row, "Bn_RemoveBookmark_" + n, "Bn_Unbookmark", {kRowRemoveX, 0});
  // The index travels with the click, so one RemoveRow serves every row; it receives a place in
  // the list, not a word.
  Clicks(remove).OnClick(popup, &BookmarkPopupMgr::RemoveRow, r);
  SceneObject* speaker = ButtonImage(row, "Bn_SpeakBookmark_" + n, "Bn_Speaker", {kRowSpeakerX, 0});
  auto* entry = speaker->AddComponent<WordStats>();
  Clicks(speaker).OnClick(entry, &WordStats::SpeakWord);
  // The entry, not the popup, answers the speaker's click, so the popup keeps a pointer to it
  // beside the row's labels.
  wired.entry = entry;
  return row;
}

}  // namespace

BookmarkPopupMgr* BuildBookmarkPopup(SceneObject* screen, SceneObject* departure) {
  SceneObject* panel = Image(screen, "Panel_BookmarkPopup", "Lobby_Dim", kParked, kDim);
  // The spring aims at the centre of the screen but starts disabled; enabled here, it would pull
  // the panel in before anyone opened it.
  panel->AddComponent<SpringPosition>(Vec3{0, 0, 0})->SetEnabled(false);
  auto* popup = panel->AddComponent<BookmarkPopupMgr>();
  popup->_parked = kParked;
  popup->_departure = departure;
  SceneObject* plate = Image(panel, "Plate_BookmarkPopup", "Lobby_PopupPlate", kPlateAt);
  Text(plate, "Label_BookmarkTitle", Tr{227, "Bookmarks"}, {0, kTitleY}, 480, 60, Strong(40));
  Clicks(ButtonImage(plate, "Bn_Close_BookmarkPopup", "Bn_Close", kCloseAt))
      .OnClick(popup, &BookmarkPopupMgr::Close);

  // The word, its meaning and both bookmark controls share one group, so they can be shown or
  // hidden together while the list stays.
  SceneObject* word = Node(plate, "BookmarkWordGroup");
  popup->_wordGroup = word;
  popup->_word = Text(word, "Label_BookmarkThisWord", "", {0, kWordY}, 520, 60,
                      Fitting(Strong(42)))
                     ->GetComponent<Label>();
  popup->_meaning = Text(word, "Label_BookmarkThisMeaning", "", {0, kMeaningY}, 520, 44,
                         Fitting(Body(30, kMutedInk)))
                        ->GetComponent<Label>();
  SceneObject* on = CaptionButton(word, "Bn_BookmarkThisWord", "Bn_Wide",
                                  Tr{233, "Bookmark this word"}, {0, kToggleY}, Strong(32), kGold);
  Clicks(on).OnClick(popup, &BookmarkPopupMgr::BookmarkWord);
  SceneObject* off = CaptionButton(word, "Bn_RemoveThisWord", "Bn_Wide",
                                   Tr{234, "Remove the bookmark"}, {0, kToggleY}, Strong(32), kRuby);
  Clicks(off).OnClick(popup, &BookmarkPopupMgr::RemoveWord);
  // Both controls stand on the same spot, so only one may be active at a time. The adding one
  // starts visible, the removing one hidden.
  popup->_bookmarkOn = on;
  popup->_bookmarkOff = Hidden(off);

  Text(plate, "Label_YourBookmarks", Tr{235, "Your bookmarks"}, {-40, kHeadingY}, 360, 44,
       Strong(30, kMutedInk));
  popup->_countLabel = Text(plate, "Label_BookmarkCount", "0", {170, kHeadingY}, 90, 44,
                            Fitting(Strong(30, kInk, Label::Align::Left)))
                           ->GetComponent<Label>();
  for (int r = 0; r < BookmarkPopupMgr::kRows; ++r) Row(plate, popup, r);
  // The note lies across the middle of the rows' area, so it and filled rows must not show
  // together.
  popup->_emptyNote =
      Text(plate, "Label_BookmarksEmpty",
           Tr{236, "No bookmarks yet.\nPress a word's ribbon to keep it here."}, kEmptyNoteAt, 540,
           110, Body(28, kMutedInk));

  SceneObject* previous =
      ButtonImage(plate, "Bn_BookmarkPrev", "Calendar_ArrowLeft", {-kPageArrowX, kPagesY});
  Clicks(previous).OnClick(popup, &BookmarkPopupMgr::PreviousPage);
  SceneObject* next = ButtonImage(plate, "Bn_BookmarkNext", "Calendar_ArrowRight", {kPageArrowX, kPagesY});
  Clicks(next).OnClick(popup, &BookmarkPopupMgr::NextPage);
  // The arrows start hidden and the page label empty, so no paging shows until the manager turns
  // it on.
  popup->_pagePrevious = Hidden(previous);
  popup->_pageNext = Hidden(next);
  popup->_pageLabel =
      Text(plate, "Label_BookmarkPage", "", {0, kPagesY}, 110, 40, Strong(28, kMutedInk))
          ->GetComponent<Label>();

  SceneObject* practise = CaptionButton(plate, "Bn_PractiseBookmarks", "Bn_Wide",
                                        Tr{237, "Practise bookmarks"}, {0, kPractiseY}, Strong(34),
                                        kGreen);
  Clicks(practise).OnClick(popup, &BookmarkPopupMgr::Practise);
  popup->_practise = practise->GetComponent<Button>();

  // What a word entry's bookmark control sends "OnClick" to: no size, so it is neither drawn
  // nor taken by a touch or the keyboard.
  SceneObject* opener = Node(screen, "Bn_ShowPopupSetBookmark");
  opener->AddComponent<LayoutRect>(0, 0);
  Clicks(opener).OnClick(popup, &BookmarkPopupMgr::Open);
  return popup;
}

}  // namespace qm::kit
