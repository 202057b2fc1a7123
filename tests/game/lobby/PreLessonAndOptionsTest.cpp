// The alphabet pre-lesson's chart and arrow, and the options panel's sound, music and
// romanization switches with their stored defaults, in the real lobby.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "game/core/PreLessonMgr.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace qm::test {
namespace {

using namespace eng;

// Drives the pre-lesson chart and the options panel in the real lobby, comparing what is stored
// with what the screen shows and, for the two volumes, with what the audio uses. Each test begins
// on its own engine with first-run data, and everything inside a test shares that engine's store,
// so a value set by a click is still there when the lobby loads again. Settings given by a test
// have to be stored before the load, because the lobby applies them as it starts.
class PreLessonTest : public LobbyTest {
 protected:
  // The n-th cell of the chart (0-based) and the texts of its two labels.
  SceneObject* Cell(int n) {
    SceneObject* chart = Any("Panel_ScrollView_PreLesson");
    // Counts only the children named PreLessonCell, in child order, so a child of another name
    // does not shift the index. An index past the last cell gives null.
    int seen = 0;
    for (size_t i = 0; i < chart->ChildCount(); ++i) {
      SceneObject* child = chart->Child(i);
      if (child->Name() != "PreLessonCell") continue;
      if (seen++ == n) return child;
    }
    return nullptr;
  }
  std::string Shows(SceneObject* cell, const char* label) {
    return cell->FindChild(label)->GetComponent<Label>()->Text();
  }
};

TEST_F(PreLessonTest, ChartCellsSitInFourColumnsWithTheVowelsBelowTheirHeading) {
  EnterLobby();
  // Cells are 140 apart both ways, four to a row. Index 9 is column 1 of row 2: x = -210 + 140 =
  // -70, y = 210 - 2 * 140 = -70. The vowels start a new grid at y -570, counted from 19: index 38
  // is column 3 of row 4, so x = 210 and y = -570 - 4 * 140 = -1130.
  struct Case {
    int index;  // consonants 0..18, then vowels 19..39
    float x, y;
    const char* letter;
    const char* romanization;
  } cases[] = {
      {0, -210, 210, "ㄱ", "[ k ]"},    {4, -210, 70, "ㅁ", "[ m ]"},
      {9, -70, -70, "ㅊ", "[ ch' ]"},   {16, -210, -350, "ㅃ", "[ pp ]"},
      {18, 70, -350, "ㅉ", "[ tch ]"},  {19, -210, -570, "ㅏ", "[ a ]"},
      {23, -210, -710, "ㅓ", "[ ŏ ]"},  {38, 210, -1130, "ㅢ", "[ ŭi ]"},
      {39, -210, -1270, "ㅣ", "[ i ]"},
  };
  for (const Case& c : cases) {
    SceneObject* cell = Cell(c.index);
    ASSERT_NE(cell, nullptr) << c.index;
    EXPECT_EQ(cell->LocalPosition(), Vec3(c.x, c.y, 0)) << c.index;
    EXPECT_TRUE(cell->ActiveInHierarchy()) << c.index;
    EXPECT_EQ(Shows(cell, "Label_Letter"), c.letter) << c.index;
    EXPECT_EQ(Shows(cell, "Label_LetterRoman"), c.romanization) << c.index;
  }
  // 19 consonants and 21 vowels make 40 cells, so index 39 must be the last.
  EXPECT_EQ(Cell(40), nullptr);
  // 120 below the last consonant row, which is only three cells wide.
  EXPECT_EQ(Any("Box_VowelTitle")->LocalPosition(), Vec3(0, -470, 0));
}

TEST_F(PreLessonTest, TheArrowShowsUntilThePreLessonIsOpenedOnce) {
  EnterLobby();
  EXPECT_TRUE(Active("Arrow_PreLesson"));
  EXPECT_SCRIPT(
      "click Bn_Open_PreLesson\n"
      "expect pref ShowPreLesson 1\n"
      "expect inactive Arrow_PreLesson\n"
      "wait 1.5\n"
      "expect pos Panel_PreLesson 0 0\n");
  // The reload brings the arrow back with the scene, so only the stored ShowPreLesson can keep it
  // hidden.
  engine.GetScenes().Load(kIntroSceneName);
  Frames(3);
  EXPECT_FALSE(Active("Arrow_PreLesson"));
}

class OptionsTest : public LobbyTest {
 protected:
  // Reads the volume of the playing source, not the stored one, and looks the source up on each
  // call so that no pointer is held across a reload.
  float MusicVolume() { return tree.Find("BGM")->GetComponent<AudioSource>()->_volume; }
};

TEST_F(OptionsTest, FirstRunStoresTheDefaultsAndShowsEverySwitchOn) {
  // The keys must be missing here, or the values read below would not prove that entering the
  // lobby stored them.
  ASSERT_FALSE(Store().HasKey("SoundVolume"));
  ASSERT_FALSE(Store().HasKey("BgmVolume"));
  ASSERT_FALSE(Store().HasKey("Romanization"));
  EnterLobby();
  EXPECT_FLOAT_EQ(Store().GetFloat("SoundVolume"), 1);
  EXPECT_FLOAT_EQ(Store().GetFloat("BgmVolume"), 0.15f);
  EXPECT_EQ(Store().GetInt("Romanization"), 1);
  for (const char* mark : {"CheckMarkSound", "CheckMarkBgm", "CheckMarkRomanization"}) {
    EXPECT_TRUE(Active(mark)) << mark;
  }
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1);
  EXPECT_FLOAT_EQ(MusicVolume(), 0.15f);
}

TEST_F(OptionsTest, SwitchesTurnOffAndBackOn) {
  EnterLobby();
  EXPECT_SCRIPT(
      "click Bn_Open_Option\n"
      "click Bn_Sound\n"
      "expect pref SoundVolume 0\n"
      "expect inactive CheckMarkSound\n"
      "click Bn_Bgm\n"
      "expect pref BgmVolume 0\n"
      "expect inactive CheckMarkBgm\n"
      "click Bn_Romanization\n"
      "expect pref Romanization 0\n"
      "expect inactive CheckMarkRomanization\n");
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0);
  EXPECT_FLOAT_EQ(MusicVolume(), 0);
  // Music returns to its default of 0.15, not to full volume as the sound does.
  EXPECT_SCRIPT(
      "click Bn_Sound\nclick Bn_Bgm\nclick Bn_Romanization\n"
      "expect pref SoundVolume 1\nexpect pref BgmVolume 0.15\nexpect pref Romanization 1\n"
      "expect active CheckMarkSound\nexpect active CheckMarkBgm\n"
      "expect active CheckMarkRomanization\n");
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1);
  EXPECT_FLOAT_EQ(MusicVolume(), 0.15f);
}

TEST_F(OptionsTest, StoredSettingsShowAsStored) {
  struct Case {
    float sound, music;
    int romanization;
    bool soundMark, musicMark, romanizationMark;
  } cases[] = {
      {0, 0, 0, false, false, false},
      {1, 0.4f, 1, true, true, true},
      // Values the switches never write leave the marks as the scene has them (shown) and
      // do not toggle.
      {0.5f, 0.15f, 7, true, true, true},
  };
  for (const Case& c : cases) {
    // Stored before the load, which also makes the first entry to the lobby in this test.
    Store().SetFloat("SoundVolume", c.sound);
    Store().SetFloat("BgmVolume", c.music);
    Store().SetInt("Romanization", c.romanization);
    engine.GetScenes().Load(kIntroSceneName);
    Frames(3);
    EXPECT_EQ(Active("CheckMarkSound"), c.soundMark) << c.sound;
    EXPECT_EQ(Active("CheckMarkBgm"), c.musicMark) << c.music;
    EXPECT_EQ(Active("CheckMarkRomanization"), c.romanizationMark) << c.romanization;
    EXPECT_FLOAT_EQ(AudioListener::Volume(), c.sound);
    EXPECT_FLOAT_EQ(MusicVolume(), c.music);
  }
  // Relies on the last row of the table still being stored: 0.5 and 7 must survive a click. Bn_Bgm
  // is left out because that row's 0.15 is a value its switch does toggle.
  EXPECT_SCRIPT(
      "click Bn_Sound\nclick Bn_Romanization\n"
      "expect pref SoundVolume 0.5\nexpect pref Romanization 7\n");
}

}  // namespace
}  // namespace qm::test
