/*
 * Builds the battle scene's list of missed words and the result card's additions for study
 * battles, and hands their objects to the components that drive them. The list comes first,
 * because the opener on the result card stores its badge label and itself in it. Rows, arrows and
 * page label end up in MissedWords, the study titles in SystemMgr. Clicks to open, close and
 * practise go to SystemMgr, paging stays with MissedWords, and speaking or bookmarking goes to the
 * WordStats of the row.
 */
#include "game/scenes/MainSceneStudy.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/SpringPosition.h"
#include "game/battle/MissedWords.h"
#include "game/battle/SystemMgr.h"
#include "game/core/WordStats.h"
#include "game/scenes/BookmarkPopup.h"
#include "game/scenes/MainScenePanels.h"
#include "game/scenes/SceneKit.h"

namespace qm::mainscene {
using namespace eng;
using namespace kit;

namespace {

constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kMuted = Color::Hex(0x5c6080);
constexpr Vec3 kParkedBelow{0, -1500};
// On the result card, right of the hero's level.
constexpr Vec3 kOpenerAt{140, -60};
// The list's card (the next stage's), its title on the plaque, one word between each two of
// its rules, then the pages and the practice.
constexpr Vec3 kTitleAt{-20, 430};
// The close button and the practice button below sit where the next stage's card has its close and
// start buttons, since both cards use the same sprite.
constexpr Vec3 kCloseAt{256, 432};
// The gaps are 94, 82, 81 and 95, following the sprite's rules, so a row's height cannot be
// computed from one step. Another row count needs its own heights here.
constexpr float kRowY[MissedWords::kRows] = {276, 182, 100, 19, -76};
constexpr float kWordX = -170, kWordWidth = 200, kMeaningX = 40, kMeaningWidth = 150;
constexpr float kBookmarkX = 163, kSpeakerX = 235;
constexpr float kPagesY = -200, kPageArrowX = 90;
constexpr float kPractiseY = -400;
// On the result card, in the place of a stage's stars and gold: below the verdict and, on a
// lost battle, its line ("Study the words and try again!" at 330).
constexpr float kStudyTitleY = 240, kStudyDoneY = 160;

// Fills the list's opener fields. The opener and the "No word missed!" text share one spot and
// both start hidden, so showing both at once would overlap them.
void BuildOpener(SceneObject* plate, SystemMgr* battle, MissedWords* list) {
  SceneObject* opener = ButtonImage(plate, "Bn_MissedWords", "Bn_MissedWords", kOpenerAt);
  Text(opener, "Label_Bn_MissedWords", Tr{238, "Missed words"}, {-8, 0}, 144, 50,
       {.size = 26, .color = kInk, .bold = true, .fit = true});
  // A child of the opener, so the count hides and shows with it.
  SceneObject* badge = Image(opener, "Badge_MissedCount", "Lobby_Badge", {96, 0});
  list->_count = Text(badge, "Label_MissedCount", "", {0, 1}, 64, 30,
                      Fitting(Outlined(22, kWhite)))
                     ->GetComponent<Label>();
  Clicks(opener).OnClick(battle, &SystemMgr::ShowMissedWords);
  list->_opener = Hidden(opener);
  list->_noneMissed = Hidden(Text(plate, "Label_NoneMissed", Tr{239, "No word missed!"}, kOpenerAt,
                                  280, 50, {.size = 28, .color = kInk, .bold = true, .fit = true}));
}

// Builds row r, from 0 to kRows - 1, and stores its parts in slot r of the list.
void BuildRow(SceneObject* plate, MissedWords* list, int r) {
  const std::string n = std::to_string(r);
  SceneObject* row = Node(plate, "MissedRow_" + n, {0, kRowY[r]});
  // A reference, not a copy: the assignments below must land in the list's own slot.
  MissedWords::Row& wired = list->_rows[static_cast<size_t>(r)];
  wired.root = row;
  wired.word = Text(row, "Label_MissedWord_" + n, "", {kWordX, 12}, kWordWidth, 44,
                    {.size = 32, .color = kInk, .align = Label::Align::Left, .bold = true,
                     .fit = true})
                   ->GetComponent<Label>();
  wired.reading = Text(row, "Label_MissedReading_" + n, "", {kWordX, -22}, kWordWidth, 30,
                       {.size = 22, .color = Color::Hex(0xb7791f), .align = Label::Align::Left,
                        .fit = true})
                      ->GetComponent<Label>();
  wired.meaning = Text(row, "Label_MissedMeaning_" + n, "", {kMeaningX, 0}, kMeaningWidth, 44,
                       {.size = 28, .color = kMuted, .align = Label::Align::Left, .fit = true})
                      ->GetComponent<Label>();
  SceneObject* speaker = ButtonImage(row, "Bn_SpeakMissed_" + n, "Bn_Speaker", {kSpeakerX, 0});
  auto* entry = speaker->AddComponent<WordStats>();
  Clicks(speaker).OnClick(entry, &WordStats::SpeakWord);
  // The bookmark hangs under the speaker, so its x is relative to it: 163 - 235 = -72 puts it at
  // 163 in the row. Both buttons act on the same entry and therefore the same word.
  SceneObject* bookmark =
      ButtonImage(speaker, "Bn_BookmarkMissed_" + n, "Bn_Bookmark", {kBookmarkX - kSpeakerX, 0});
  Clicks(bookmark).OnClick(entry, &WordStats::BookmarkWord);
  wired.entry = entry;
}

MissedWords* BuildList(SceneObject* screen, SystemMgr* battle) {
  SceneObject* panel = Image(screen, "Panel_MissedWords", "Panel_Dim", kParkedBelow, kDim);
  // The spring aims at the screen's centre but starts disabled; enabled here, it would pull the
  // panel in at once.
  panel->AddComponent<SpringPosition>(Vec3{0, 0, 0})->SetEnabled(false);
  auto* list = panel->AddComponent<MissedWords>();
  SceneObject* plate = Image(panel, "Plate_MissedWords", "Panel_NextStageInfo", {});
  Text(plate, "Label_MissedTitle", Tr{242, "Words missed in this battle"}, kTitleAt, 400, 60,
       Fitting(Outlined(34, kWhite)));
  Clicks(ButtonImage(plate, "Bn_Close_MissedWords", "Bn_Close", kCloseAt))
      .OnClick(battle, &SystemMgr::CloseMissedWords);
  for (int r = 0; r < MissedWords::kRows; ++r) BuildRow(plate, list, r);
  SceneObject* previous =
      ButtonImage(plate, "Bn_MissedPrev", "Calendar_ArrowLeft", {-kPageArrowX, kPagesY});
  Clicks(previous).OnClick(list, &MissedWords::PreviousPage);
  SceneObject* next = ButtonImage(plate, "Bn_MissedNext", "Calendar_ArrowRight", {kPageArrowX, kPagesY});
  Clicks(next).OnClick(list, &MissedWords::NextPage);
  // Both arrows start hidden, with the page label between them.
  list->_pagePrevious = Hidden(previous);
  list->_pageNext = Hidden(next);
  list->_pageLabel = Text(plate, "Label_MissedPage", "", {0, kPagesY}, 110, 40,
                          {.size = 28, .color = kMuted, .bold = true})
                         ->GetComponent<Label>();
  SceneObject* practise = CaptionButton(plate, "Bn_PractiseMissed", "Bn_Start",
                                        Tr{241, "Practise these"}, {0, kPractiseY},
                                        {.size = 32, .color = kInk, .bold = true, .fit = true});
  Clicks(practise).OnClick(battle, &SystemMgr::PractiseMissedWords);
  return list;
}

// What a study battle's result shows where a stage's gold and stars would be: what it was and,
// once won, that every word was answered right.
void BuildStudyResult(SceneObject* plate, SystemMgr* battle) {
  // Group and titles are hidden separately, so a title appears only when both it and the group are
  // active.
  SceneObject* study = Hidden(Node(plate, "Result_Study"));
  const Tr titles[] = {{251, "Practice"}, {223, "Review"}, {227, "Bookmarks"}};
  const char* names[] = {"Label_StudyPractice", "Label_StudyReview", "Label_StudyBookmarks"};
  // The index ties title, name and slot together: 0 practice, 1 review, 2 bookmarks. Both arrays
  // need an entry for every slot of _studyTitles. The titles share one position, so one at a time
  // can be readable.
  for (size_t k = 0; k < battle->_studyTitles.size(); ++k) {
    battle->_studyTitles[k] =
        Hidden(Text(study, names[k], titles[k], {0, kStudyTitleY}, 560, 70, Outlined(48, kGold)));
  }
  battle->_studyDone = Hidden(Text(study, "Label_StudyDone", Tr{252, "Every word answered right!"},
                                   {0, kStudyDoneY}, 560, 50, {.size = 30, .color = kInk}));
  battle->_studyResult = study;
}

}  // namespace

// Must run after BuildResultPanel, which creates "Plate_Result". If the plate is not found, the
// opener and study verdict are left out, while the list is still built and bound.
void BuildStudyParts(SceneTree& tree, SceneObject* screen, SystemMgr* battle) {
  MissedWords* list = BuildList(screen, battle);
  if (SceneObject* plate = tree.FindAny("Plate_Result")) {
    BuildOpener(plate, battle, list);
    BuildStudyResult(plate, battle);
  }
  battle->_missedWordsList = list;
  // Over everything the battle shows with word entries: the next stage's words, the missed
  // words.
  BuildBookmarkPopup(screen, battle->Object());
}

}  // namespace qm::mainscene
