// Label colour markup, plain text, measured width and fitting a text to a width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Label.h"

namespace eng {
namespace {

// Checks how Label reads colour markup, strips it, measures text and makes it fit a width, mostly
// through tables of cases and without an engine. Widths come from an installed TextMeasurer if
// there is one, otherwise from an estimate of 0.55 em for a narrow character and 1 em for a wide
// one. Fitting takes its measuring function as an argument, so those tests can use round numbers.
struct ExpectedRun {
  std::string text;
  Color color;
};

// The half alpha matters: a markup colour that came out fully opaque would not match the expected
// runs.
constexpr Color kBase{0.2f, 0.3f, 0.4f, 0.5f};
// Markup colours keep the label's own alpha.
constexpr Color WithBaseAlpha(unsigned rgb) {
  Color c = Color::Hex(rgb);
  c.a = kBase.a;
  return c;
}

TEST(LabelMarkup, SplitsTextIntoColouredRuns) {
  const struct {
    const char* text;
    std::vector<ExpectedRun> runs;
  } cases[] = {
      {"", {}},
      {"plain words", {{"plain words", kBase}}},
      {"[00ff00]Correct", {{"Correct", WithBaseAlpha(0x00ff00)}}},
      {"[FF0000]Wrong", {{"Wrong", WithBaseAlpha(0xff0000)}}},
      {"a[ff0000]b[-]c", {{"a", kBase}, {"b", WithBaseAlpha(0xff0000)}, {"c", kBase}}},
      {"[ff0000]r[00ff00]g[-]r[-]w",
       {{"r", WithBaseAlpha(0xff0000)},
        {"g", WithBaseAlpha(0x00ff00)},
        {"r", WithBaseAlpha(0xff0000)},
        {"w", kBase}}},
      {"[-]x[-]", {{"x", kBase}}},  // popping past the first colour stays on it
      {"line\n[0000ff]two\nthree", {{"line\n", kBase}, {"two\nthree", WithBaseAlpha(0x0000ff)}}},
      // Brackets that are not colour markup are text.
      {"[ k ]", {{"[ k ]", kBase}}},
      {"[kimch'i]", {{"[kimch'i]", kBase}}},
      {"밥 [bap]", {{"밥 [bap]", kBase}}},
      {"[00ff0g]x", {{"[00ff0g]x", kBase}}},
      {"[fff]x", {{"[fff]x", kBase}}},
      {"[00ff00", {{"[00ff00", kBase}}},
      {"[00ff00ff]x", {{"[00ff00ff]x", kBase}}},
      {"[[00ff00]]", {{"[", kBase}, {"]", WithBaseAlpha(0x00ff00)}}},
  };
  for (const auto& c : cases) {
    const auto runs = Label::ParseMarkup(c.text, kBase);
    // Stops the test on a mismatch, because the loop below indexes both lists by the same count.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text << " run " << i;
      EXPECT_EQ(runs[i].color, c.runs[i].color) << c.text << " run " << i;
    }
  }
}

TEST(LabelMarkup, PlainTextDropsOnlyTheMarkup) {
  EXPECT_EQ(Label::PlainText("[00ff00]Correct[-] answer"), "Correct answer");
  EXPECT_EQ(Label::PlainText("[ff0000][ k ][-]"), "[ k ]");
}

TEST(LabelWidth, EstimateCountsWideCharactersAsAFullEm) {
  const struct {
    const char* text;
    float ems;
  } cases[] = {
      {"abc", 3 * 0.55f},
      {"한국", 2.0f},
      {"밥 bap", 1 + 4 * 0.55f},
      {"[ff0000]ab[-]", 2 * 0.55f},  // markup is not drawn
      {"a\n한국어\nabcd", 3.0f},     // the widest line
      {"", 0.0f},
      {"\xff\xfe", 2 * 0.55f},  // broken bytes still take room
  };
  for (const auto& c : cases) {
    // At size 20, "밥 bap" is one wide and four narrow characters, the space included: 3.2 em, or
    // 64 units.
    Label label(c.text, 20);
    EXPECT_FLOAT_EQ(label.PrintedWidth(), c.ems * 20) << c.text;
  }
}

TEST(LabelWidth, InstalledMeasurerGetsEachPlainLine) {
  struct Recording : TextMeasurer {
    // Mutable because Width is const but has to record its calls.
    mutable std::vector<std::string> lines;
    float Width(std::string_view line, int fontSize, bool bold) const override {
      lines.emplace_back(line);
      // The size and the bold flag both show in the result: "abcd" at size 10 gives 4 * 10 + 1 =
      // 41, which beats the 21 of "ab".
      return static_cast<float>(line.size() * fontSize) + (bold ? 1 : 0);
    }
  } measurer;
  Label label("[00ff00]ab[-]\nabcd", 10);
  label._bold = true;
  {
    TextMeasurer::Install(&measurer);
    // Uninstalls however the block is left; otherwise a pointer to this local measurer would stay
    // installed after the test ends.
    struct Uninstall {
      ~Uninstall() { TextMeasurer::Install(nullptr); }
    } uninstall;
    EXPECT_FLOAT_EQ(label.PrintedWidth(), 41);
    EXPECT_EQ(measurer.lines, (std::vector<std::string>{"ab", "abcd"}));
  }
  // Back to the estimate, 22 units, which bold does not widen.
  EXPECT_FLOAT_EQ(label.PrintedWidth(), 4 * 0.55f * 10);
}

// Each character is half the size wide: at size 20, ten units.
float HalfEm(std::string_view line, int size) {
  // Counting visible characters keeps markup and multi-byte encoding out of the width.
  return static_cast<float>(Label::VisibleLength(line) * size) / 2;
}

TEST(LabelFit, ShrinksToTheWidthThenCutsWithAnEllipsis) {
  struct Case {
    // The two-line case would fit at size 10, as 20 characters of 5 units make 100, yet it stays
    // at 20 and only its long line is cut.
    const char* text;
    int size, min;
    float width;
    const char* shown;
    int shownSize;
  } cases[] = {
      {"1,234", 20, 10, 100, "1,234", 20},                    // fits as it is
      {"2,147,483,647", 20, 10, 100, "2,147,483,647", 15},    // 13 characters: size 15
      {"2,147,483,647", 20, 18, 100, "2,147,483,\u2026", 18},  // at the minimum, cut
      {"[ff0000]Arthur[-] the Great", 20, 20, 100, "[ff0000]Arthur[-] th\u2026", 20},
      {"[ff0000]Lancelot the Brave[-]", 20, 20, 60, "[ff0000]Lance\u2026[-]", 20},
      {"short\na line too long here", 20, 10, 100, "short\na line to\u2026", 20},  // keeps size
      {"", 20, 10, 100, "", 20},
      {"wide", 20, 40, 10, "\u2026", 20},  // a minimum above the size: the size, then the cut
  };
  // The 13-character number is 104 units wide at size 16 and 97.5 at 15, so 15 is the largest that
  // fits in 100. With a minimum of 18 a character takes 9 units, leaving room for 11: ten of the
  // text and the ellipsis.
  for (const Case& c : cases) {
    const Label::Fitted f = Label::FitToWidth(c.text, c.size, c.min, c.width, HalfEm);
    EXPECT_EQ(f.text, c.shown) << c.text;
    EXPECT_EQ(f.fontSize, c.shownSize) << c.text;
  }
}

TEST(LabelFit, ACutKeepsTheColoursOfWhatFollows) {
  // Two visible characters stay and the other text goes, but every later tag is kept, so the
  // colours opened and closed still match up for any text that follows.
  EXPECT_EQ(Label::Cut("[ff0000]red[00ff00]green[-][-] plain", 2), "[ff0000]re\u2026[00ff00][-][-]");
  EXPECT_EQ(Label::VisibleLength("[ff0000]한국[-]x"), 3u);
  // The ellipsis is added even when nothing is removed, so a caller must find out first whether a
  // cut is needed.
  EXPECT_EQ(Label::Cut("abc", 3), "abc\u2026");
}

}  // namespace
}  // namespace eng
