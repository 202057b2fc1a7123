// The speech-box text reveal: its pace, markup kept whole, line breaking to the box, and a
// text that someone else puts on the label.
#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/LayoutRect.h"
#include "game/events/TypewriterEffect.h"
#include "tests/game/core/CoreFixture.h"

namespace qm {
namespace {

using namespace eng;

class TypewriterTest : public test::CoreTest {
 protected:
  TypewriterTest() {
    SceneObject* obj = tree.Create("Label_Dialog");
    obj->AddComponent<LayoutRect>(2000, 100);
    label = obj->AddComponent<Label>("", 20);
    effect = obj->AddComponent<TypewriterEffect>();
    effect->_charsPerSecond = 10;
  }
  void Say(const std::string& text) {
    label->SetText(text);
    label->Object()->SendMessage("ResetToBeginning");
  }

  Label* label;
  TypewriterEffect* effect;
};

TEST_F(TypewriterTest, RevealsACharacterAtATimeUntilTheWholeTextStands) {
  Say("[ff0000]Hi[-] 한국");
  EXPECT_EQ(label->Text(), "[ff0000]");
  Frames(13);  // 0.26 s: two characters
  EXPECT_EQ(label->Text(), "[ff0000]Hi[-]");
  EXPECT_TRUE(effect->IsRevealing());
  Frames(15);  // 0.56 s
  EXPECT_EQ(label->Text(), "[ff0000]Hi[-] 한국");
  EXPECT_FALSE(effect->IsRevealing());

  Say("Again");  // starts over
  EXPECT_EQ(label->Text(), "");
  Frames(60);
  EXPECT_EQ(label->Text(), "Again");
}

// With a time limit, a text too long for the pace is revealed faster so that it stands whole
// in time; a short one keeps the slowest pace. Markup does not count as characters.
TEST_F(TypewriterTest, ALimitSpeedsUpOnlyTextsTooLongForThePace) {
  effect->_revealWithin = 1.0f;
  const std::string forty = "0123456789012345678901234567890123456789";
  Say("[ff0000]" + forty + "[-]");  // 4 s at 10 a second: 40 a second instead
  Frames(26);                       // 0.52 s
  EXPECT_EQ(label->Text(), "[ff0000]" + forty.substr(0, 20));
  Frames(25);  // 1.02 s
  EXPECT_EQ(label->Text(), "[ff0000]" + forty + "[-]");
  EXPECT_FALSE(effect->IsRevealing());

  Say("Short");  // 0.5 s at 10 a second: within the limit, so at that pace
  Frames(13);    // 0.26 s
  EXPECT_EQ(label->Text(), "Sh");

  // Whole on the frame that reaches the limit, whatever the sum of frame times rounds to.
  Say(forty + "!");
  Frames(49);  // 0.98 s
  EXPECT_NE(label->Text(), forty + "!");
  Frames(1);  // 1 s
  EXPECT_EQ(label->Text(), forty + "!");
}

TEST_F(TypewriterTest, AnotherTextPutOnTheLabelIsLeftAlone) {
  Say("A long line that takes a while");
  Frames(10);
  label->SetText("Interrupted");
  Frames(60);
  EXPECT_EQ(label->Text(), "Interrupted");
  EXPECT_FALSE(effect->IsRevealing());
}

TEST(TypewriterText, VisiblePrefixCountsCharactersNotMarkup) {
  struct Case {
    const char* text;
    size_t characters;
    const char* prefix;
  } cases[] = {
      {"Hello", 0, ""},
      {"Hello", 3, "Hel"},
      {"Hello", 9, "Hello"},
      {"[ff0000]Hi[-] there", 0, "[ff0000]"},
      {"[ff0000]Hi[-] there", 1, "[ff0000]H"},
      {"[ff0000]Hi[-] there", 2, "[ff0000]Hi[-]"},
      {"한국어", 2, "한국"},
      {"[zz0000]x", 1, "["},  // not markup: plain characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypewriterEffect::VisiblePrefix(c.text, c.characters), c.prefix)
        << c.text << " / " << c.characters;
  }
}

// Without a drawing back end a narrow character measures 0.55 em: at size 20, 11 units.
TEST(TypewriterText, WrappedBreaksAtBlanksToFitTheWidth) {
  struct Case {
    const char* text;
    float width;
    const char* wrapped;
  } cases[] = {
      {"one two three", 100, "one two\nthree"},  // "one two" is 77 units
      {"one two three", 1000, "one two three"},
      {"a unbreakably b", 60, "a\nunbreakably\nb"},  // a word wider than the line stands alone
      {"one\ntwo three four", 100, "one\ntwo three\nfour"},
      {"[ff0000]one[-] two three", 100, "[ff0000]one[-] two\nthree"},  // markup takes no room
      {"", 100, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypewriterEffect::Wrapped(c.text, c.width, 20, false), c.wrapped) << c.text;
  }
}

}  // namespace
}  // namespace qm
