// The shipped text documents (opening story and letters, princess dialogue, translation
// table and its id list) checked for the form the game reads, and each check shown to catch
// its fault on a copy with one thing broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/content/GameTextRules.h"

namespace qm::content_test {
namespace {

// QM_SOURCE_ASSETS has to be a string the build defines. The closing slash lets ReadFile append a
// bare file name.
const std::string kTextFolder = std::string(QM_SOURCE_ASSETS) + "/text/";

// A file that cannot be opened reads as an empty string and not as an error, which is what SetUp
// looks for. Binary mode keeps the bytes as stored, so line breaks and quoted fragments are
// matched against the real document.
std::string ReadFile(const std::string& name) {
  std::ifstream file(kTextFolder + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Each problem begins with a line break, so the list can be streamed straight after a failure
// message. No problems give an empty string.
std::string Lines(const std::vector<std::string>& problems) {
  std::ostringstream out;
  for (const auto& problem : problems) out << "\n  " << problem;
  return out.str();
}

// The line of the document that holds element `name` (with its line break).
std::string RowLine(const std::string& text, const std::string& name) {
  // The space after the name stops a lookup of "Line_1" from matching "<Line_10 ". It also means
  // the element must have an attribute following its name on the same line.
  const auto start = text.find("<" + name + " ");
  if (start == std::string::npos) return {};
  // For an element on the document's first line rfind gives npos, and adding 1 wraps that to 0,
  // the start of the text.
  const auto begin = text.rfind('\n', start) + 1;
  // The closing line break is kept so that cutting the result out of the document leaves no blank
  // line, and line + line makes two whole rows. A row must sit on a single text line, otherwise
  // only its first part comes back.
  return text.substr(begin, text.find('\n', start) + 1 - begin);
}

// The text with the first `from` replaced; a `from` that is not there fails the test.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // find matches an empty `from` at position 0, so emptiness is tested on its own below. RowLine
  // returns empty for an element it cannot find, and that failed lookup is reported here instead
  // of passing as an edit that changes nothing.
  const auto at = text.find(from);
  if (from.empty() || at == std::string::npos) {
    // This failure does not stop the test: the unchanged text goes back to the caller and the
    // remaining cases still run.
    ADD_FAILURE() << "text to replace not found: " << from;
    return text;
  }
  return text.replace(at, from.size(), to);
}

// Holds the four documents as shared static texts, read once for the whole suite. Tests have to
// leave them as they are and work on copies, because a change would carry over into the tests that
// run later.
class ShippedTexts : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    _story = ReadFile("Story.xml");
    _dialogue = ReadFile("PrincessEvent.xml");
    _translation = ReadFile("Language.xml");
    _readme = ReadFile("README.md");
  }

  // Runs before each test. A fatal failure here keeps the test body from running, so a missing
  // document is reported as such and not as a long list of missing rows.
  void SetUp() override {
    for (const auto* text : {&_story, &_dialogue, &_translation, &_readme}) {
      ASSERT_FALSE(text->empty()) << "a text document is missing in " << kTextFolder;
    }
  }

  // Static members can be used inside lambdas without being captured, which the fault cases below
  // rely on.
  static inline std::string _story, _dialogue, _translation, _readme;
};

// The second call of each check, inside Lines, is evaluated only when the expectation fails, so a
// sound document is checked once.
TEST_F(ShippedTexts, HaveTheFormTheGameReads) {
  EXPECT_TRUE(StoryProblems(_story).empty()) << Lines(StoryProblems(_story));
  EXPECT_TRUE(DialogueProblems(_dialogue).empty()) << Lines(DialogueProblems(_dialogue));
  EXPECT_TRUE(TranslationProblems(_translation).empty())
      << Lines(TranslationProblems(_translation));
  EXPECT_TRUE(ReadmeProblems(_readme, _translation).empty())
      << Lines(ReadmeProblems(_readme, _translation));
}

TEST_F(ShippedTexts, StoryKeepsItsQuotedLinesAndLetters) {
  const auto texts = RowTexts(_story, "Text");
  // The comparison is exact, down to the space before the first line break in Letter_0. Rewording
  // one of these rows in Story.xml needs the same edit here.
  const std::vector<std::pair<std::string, std::string>> quoted = {
      {"Line_0", "I'm a great hero!"},
      {"Line_4", "Let's go!"},
      {"Line_7", "Even so, I'm not a quitter!"},
      {"Line_9",
       "Please, wait! My princess! I'll go to meet you after earning money as quickly as "
       "possible."},
      {"Letter_0",
       "Where are you, Hero? \nI'm sending you a gift to help you come.\nI'll wait. Take care."},
      {"Letter_1", "Hero, are you coming?\nI'm waiting for you.\nTake care."},
      {"Letter_2",
       "I was so happy to hear that you were near.\nI want to see you becoming stronger "
       "soon.\nI'll wait. Take care."},
  };
  for (const auto& [name, text] : quoted) {
    // Has to be fatal, since at() on the next line throws when the row is absent.
    ASSERT_TRUE(texts.contains(name)) << name;
    EXPECT_EQ(texts.at(name), text) << name;
  }
}

TEST_F(ShippedTexts, OnlyTheSecondStoryLineSpansTwoTextLines) {
  // Not const because operator[] below inserts an empty text for an absent row. Such a row counts
  // zero breaks, so reporting missing lines is left to the form test.
  auto texts = RowTexts(_story, "Text");
  for (int line = 0; line < kStoryLines; ++line) {
    const std::string name = "Line_" + std::to_string(line);
    // One break makes two text lines. Only Line_2, counted from Line_0, may have it, and the
    // others must have none.
    EXPECT_EQ(std::ranges::count(texts[name], '\n'), line == 2 ? 1 : 0) << name;
  }
}

// Labels are looked up by their whole English text and not by id, so a row may change its id
// without failing here, while a changed spelling or letter case does fail.
TEST_F(ShippedTexts, TranslationHoldsTheLobbyLabels) {
  const auto english = RowTexts(_translation, "English");
  const std::vector<std::string> labels = {
      "Start",      "Heroes", "Shop",    "Options",  "Mailbox", "Daily goals",  "Calendar",
      "Mini games", "Close",  "Level 1", "Level 2",  "Level 3", "Level 4",      "Infinite dungeon",
      "Energy",     "Gold",   "Ruby",    "Sound",    "Music",   "Daily reminder", "Romanization",
      "Language",   "Backup", "Get",     "Complete", "Buy",     "Level up",     "Select"};
  for (const auto& label : labels) {
    const bool found =
        std::ranges::any_of(english, [&](const auto& row) { return row.second == label; });
    EXPECT_TRUE(found) << label;
  }
}

// Each case breaks one thing in a copy of a shipped document and names the problem that
// must then be reported.
struct Fault {
  const char* _name;
  // Called inside the loop, not while the table is built, so a Replaced failure within it is
  // reported under the name of its case.
  std::function<std::string()> _broken;
  // Receives only the broken text. A check that needs a second document has to be wrapped, as
  // readmeCheck does.
  std::function<std::vector<std::string>(const std::string&)> _check;
  // A fragment to be found within one reported problem, not the full wording.
  std::string _expected;
};

TEST_F(ShippedTexts, EachCheckCatchesItsFault) {
  // This helper and the three after it return a function that makes the broken copy later. [=]
  // copies both strings, which is needed because the arguments are often temporaries that are gone
  // by the time the function runs.
  const auto story = [](const std::string& from, const std::string& to) {
    return [=] { return Replaced(_story, from, to); };
  };
  const auto dialogue = [](const std::string& from, const std::string& to) {
    return [=] { return Replaced(_dialogue, from, to); };
  };
  const auto translation = [](const std::string& from, const std::string& to) {
    return [=] { return Replaced(_translation, from, to); };
  };
  const auto readme = [](const std::string& from, const std::string& to) {
    return [=] { return Replaced(_readme, from, to); };
  };
  // Pairs the broken README with the shipped translation table, so the README is the only side at
  // fault.
  const auto readmeCheck = [](const std::string& text) {
    return ReadmeProblems(text, _translation);
  };
  const std::string line3 = RowLine(_story, "Line_3");
  const std::string dialog5 = RowLine(_dialogue, "Dialog_5");
  const std::string trans5 = RowLine(_translation, "TRANS_5");
  // These three rows are reused by several cases, some of which edit the row itself while the
  // table is built. Stopping here gives one clear failure instead of many.
  for (const auto* line : {&line3, &dialog5, &trans5}) ASSERT_FALSE(line->empty());

  // The cases depend on the shipped wording: Dialog_5 must have Dir "0", and TRANS_2 must be Shop
  // with its Korean text. Extra rows are added by replacing "</rows>" with the row plus "</rows>",
  // which keeps the document well-formed, and the other-root case renames both tags for the same
  // reason. The unknown README id is put in front of the TRANS_2 row, which stays intact, so only
  // the added id is at fault.
  const std::vector<Fault> faults = {
      {"story not well-formed", story("</rows>", "</row>"), StoryProblems, "not well-formed"},
      {"story under another root",
       [] { return Replaced(Replaced(_story, "<rows>", "<story>"), "</rows>", "</story>"); },
       StoryProblems, "the root element is <story>"},
      {"story line missing", story(RowLine(_story, "Line_9"), ""), StoryProblems,
       "Line_9: missing"},
      {"story line twice", story(line3, line3 + line3), StoryProblems, "Line_3: appears 2 times"},
      {"eleventh story line", story("</rows>", "<Line_10 Text=\"x\" /></rows>"), StoryProblems,
       "Line_10: outside"},
      {"story line without text", story("Text=\"Let's go!\"", "Text=\" \""), StoryProblems,
       "Line_4: empty Text"},
      {"story row misnamed", story("<Line_3 ", "<Line_03 "), StoryProblems,
       "<Line_03> is not named"},
      {"letter missing", story(RowLine(_story, "Letter_1"), ""), StoryProblems,
       "Letter_1: missing"},
      {"dialogue row missing", dialogue(RowLine(_dialogue, "Dialog_12"), ""), DialogueProblems,
       "Dialog_12: missing"},
      {"dialogue row 0", dialogue("</rows>", "<Dialog_0 Dir=\"0\" Text=\"x\" /></rows>"),
       DialogueProblems, "Dialog_0: outside"},
      {"speech box beyond the two", dialogue(dialog5, Replaced(dialog5, "Dir=\"0\"", "Dir=\"2\"")),
       DialogueProblems, "Dialog_5: Dir \"2\""},
      {"speech box not a number", dialogue(dialog5, Replaced(dialog5, "Dir=\"0\"", "Dir=\"one\"")),
       DialogueProblems, "Dialog_5: Dir \"one\""},
      {"speech box missing", dialogue(dialog5, Replaced(dialog5, "Dir=\"0\" ", "")),
       DialogueProblems, "Dialog_5: no Dir"},
      {"dialogue line blank", dialogue(dialog5, "  <Dialog_5 Dir=\"0\" Text=\"\t\" />\n"),
       DialogueProblems, "Dialog_5: empty Text"},
      {"translation not well-formed", translation("<rows>", "<rows"), TranslationProblems,
       "not well-formed"},
      {"translation id gap", translation(trans5, ""), TranslationProblems, "TRANS_5: missing"},
      {"translation id twice", translation(trans5, trans5 + trans5), TranslationProblems,
       "TRANS_5: appears 2 times"},
      {"translation without Korean", translation(trans5, "  <TRANS_5 English=\"Daily goals\" />\n"),
       TranslationProblems, "TRANS_5: no Korean"},
      {"translation with empty English", translation("English=\"Shop\"", "English=\"\""),
       TranslationProblems, "TRANS_2: empty English"},
      {"Korean left in English", translation("Korean=\"상점\"", "Korean=\"Shop\""),
       TranslationProblems, "TRANS_2: Korean \"Shop\" holds no Hangul"},
      {"translation without rows", [] { return std::string("<rows></rows>"); }, TranslationProblems,
       "no TRANS_<id> rows"},
      {"README text differs", readme("| TRANS_2 | Shop |", "| TRANS_2 | Store |"), readmeCheck,
       "TRANS_2: the README lists \"Store\""},
      {"README row missing", readme("| TRANS_2 | Shop | 상점 |\n", ""), readmeCheck,
       "TRANS_2: not listed"},
      {"README id unknown", readme("| TRANS_2 |", "| TRANS_100000 | x | y |\n| TRANS_2 |"),
       readmeCheck, "TRANS_100000: listed in the README, not in the table"},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault._name);
    const auto problems = fault._check(fault._broken());
    // One break may cause several problems, so it is enough that any of them contains the expected
    // fragment.
    const bool found = std::ranges::any_of(problems, [&](const std::string& p) {
      return p.find(fault._expected) != std::string::npos;
    });
    // Prints everything the check did report, which shows whether the fault was missed or only
    // worded differently.
    EXPECT_TRUE(found) << "expected: " << fault._expected << Lines(problems);
  }
}

}  // namespace
}  // namespace qm::content_test
