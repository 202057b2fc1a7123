#pragma once
// The alphabet pre-lesson: a chart of the 19 consonants and 21 vowels with their
// romanizations, built from copies of one cell when the pre-lesson controller is first
// active, and an arrow that points at the pre-lesson's button until it has been opened once.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ObjRef.h"

namespace qm {

class PreLessonMgr : public eng::Behaviour {
 public:
  static constexpr float kFirstX = -210, kFirstY = 210;
  static constexpr float kCellStep = 140;

  PreLessonMgr();

  eng::ObjRef _firstArrow;
  // The cell template: its ObjectLink lists the letter's label, then the romanization's.
  eng::ObjRef _itemBlock;
  eng::ObjRef _vowelTitleBox;
  eng::ObjRef _scrollViewPreLesson;  // "Panel_ScrollView_PreLesson", found at creation
  std::array<std::string, 19> _consonantAll{"ㄱ", "ㄴ", "ㄷ", "ㄹ", "ㅁ", "ㅂ", "ㅅ",
                                            "ㅇ", "ㅈ", "ㅊ", "ㅋ", "ㅌ", "ㅍ", "ㅎ",
                                            "ㄲ", "ㄸ", "ㅃ", "ㅆ", "ㅉ"};
  std::array<std::string, 19> _consonantPAll{"k",  "n",  "t",   "r",  "m",  "p",  "s",
                                             "ng", "ch", "ch'", "k'", "t'", "p'", "h",
                                             "kk", "tt", "pp",  "ss", "tch"};
  std::array<std::string, 21> _vowelAll{"ㅏ", "ㅐ", "ㅑ", "ㅒ", "ㅓ", "ㅔ", "ㅕ",
                                        "ㅖ", "ㅗ", "ㅘ", "ㅙ", "ㅚ", "ㅛ", "ㅜ",
                                        "ㅝ", "ㅞ", "ㅟ", "ㅠ", "ㅡ", "ㅢ", "ㅣ"};
  std::array<std::string, 21> _vowelPAll{"a",  "ae", "ya", "yae", "ŏ",  "e",  "yŏ",
                                         "ye", "o",  "wa", "wae", "oe", "yo", "u",
                                         "wŏ", "we", "wi", "yu",  "ŭ",  "ŭi", "i"};
  float _x = kFirstX;
  float _y = kFirstY;

  void Awake() override;
  void Start() override;

  // Shows the arrow until "ShowPreLesson" is stored.
  void CheckPreLesson();
  // The pre-lesson was opened: remembered for good, and the arrow goes.
  void IShowPreLesson();

 private:
  void AddCell(const std::string& letter, const std::string& romanization);
  void Advance();
};

}  // namespace qm
