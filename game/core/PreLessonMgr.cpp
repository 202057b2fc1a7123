/*
 * Fills a scroll view with letter cells, consonants first, then a heading and the vowels, and
 * keeps an arrow in step with a stored key. Awake finds the scroll view that Start then fills. The
 * fields _x and _y are a cursor shared by the whole layout: AddCell places a cell there and
 * Advance moves it on, so cells have to be added in reading order.
 */
#include "game/core/PreLessonMgr.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Label.h"
#include "game/core/PlayerKeys.h"
#include "game/util/ObjectLink.h"

namespace qm {
using namespace eng;

namespace {

// Columns fall at -210, -70, 70 and 210. The next step gives 350, past this limit, so a row holds
// four cells.
constexpr float kRowEndX = 220;
constexpr float kHeadingGap = 120, kAfterHeading = 100;

void SetLinkedText(SceneObject* cell, int index, const std::string& text) {
  auto* link = cell->GetComponent<ObjectLink>();
  SceneObject* obj = link ? link->At(index) : nullptr;
  auto* label = obj ? obj->GetComponent<Label>() : nullptr;
  if (label) label->SetText(text);
}

}  // namespace

PreLessonMgr::PreLessonMgr() {
  Handle("IShowPreLesson", &PreLessonMgr::IShowPreLesson);
  Handle("CheckPreLesson", &PreLessonMgr::CheckPreLesson);
}

void PreLessonMgr::Awake() {
  _scrollViewPreLesson = Engine::Current().Tree().FindAny("Panel_ScrollView_PreLesson");
  if (!_scrollViewPreLesson)
    Log::Error("Pre-lesson: no 'Panel_ScrollView_PreLesson' for the chart");
}

void PreLessonMgr::Start() {
  if (_itemBlock && _scrollViewPreLesson) {
    for (size_t i = 0; i < _consonantAll.size(); ++i) AddCell(_consonantAll[i], _consonantPAll[i]);
    // Nineteen consonants end mid-row with y at -350, so x is reset by hand. The heading lands at
    // -470 and the vowels begin at -570.
    _x = kFirstX;
    _y -= kHeadingGap;
    if (SceneObject* heading = _vowelTitleBox.Get()) heading->SetLocalPosition({0, _y, 0});
    _y -= kAfterHeading;
    for (size_t i = 0; i < _vowelAll.size(); ++i) AddCell(_vowelAll[i], _vowelPAll[i]);
  } else {
    Log::Error("Pre-lesson: no cell template or chart to build");
  }
  CheckPreLesson();
}

void PreLessonMgr::AddCell(const std::string& letter, const std::string& romanization) {
  SceneObject* cell =
      Engine::Current().Tree().Instantiate(*_itemBlock.Get(), _scrollViewPreLesson.Get());
  cell->SetLocalScale({1, 1, 1});
  cell->SetLocalPosition({_x, _y, 0});
  SetLinkedText(cell, 0, letter);
  SetLinkedText(cell, 1, "[ " + romanization + " ]");
  cell->SetActive(true);
  Advance();
}

void PreLessonMgr::Advance() {
  _x += kCellStep;
  if (_x > kRowEndX) {
    _x = kFirstX;
    _y -= kCellStep;
  }
}

void PreLessonMgr::CheckPreLesson() {
  if (SceneObject* arrow = _firstArrow.Get())
    arrow->SetActive(!keys::kShowPreLesson.Has());
}

void PreLessonMgr::IShowPreLesson() {
  keys::kShowPreLesson.Set(1);
  if (SceneObject* arrow = _firstArrow.Get()) arrow->SetActive(false);
}

}  // namespace qm
