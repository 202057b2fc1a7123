// The shipped word list as the build writes it (text/WordList.xml), checked against the
// rules that keep questions answerable and cards matchable. The second half shows that
// each rule catches its fault, on copies of the list with one thing broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/content/WordListRules.h"

namespace qm::content_test {
namespace {

const std::string kWordListPath = std::string(QM_BUILD_ASSETS) + "/text/WordList.xml";
// The romanizer's table, which SuffixProblems compares the list against.
const std::string kReadingsPath = std::string(QM_BUILD_ASSETS) + "/text/WordListReadings.tsv";

// Returns nullopt when the file cannot be opened. The suite setup turns that into an empty string,
// so a missing and an empty file are reported alike.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string Lines(const std::vector<std::string>& problems) {
  std::ostringstream out;
  for (const auto& problem : problems) out << "\n  " << problem;
  return out.str();
}

// Loads the list and the readings once and shares them between the tests through static members.
// The tests must leave these unchanged; a test that needs a broken list works on a copy.
class ShippedWordList : public testing::Test {
 protected:
  // gtest calls this once before the first test of the suite. A missing file causes no failure
  // here but leaves its text empty for SetUp to report.
  static void SetUpTestSuite() {
    _text = ReadFile(kWordListPath).value_or("");
    _list = ReadWordList(_text);
    _readings = ReadReadings(ReadFile(kReadingsPath).value_or(""));
  }

  // A fatal failure in SetUp keeps gtest from running the test body, so a missing file shows up as
  // one clear message and not as hundreds of missing words.
  void SetUp() override {
    ASSERT_FALSE(_text.empty()) << kWordListPath << " is missing: build the qm_wordlist target";
    ASSERT_FALSE(_readings.empty()) << kReadingsPath << " is missing";
  }

  // These are static because SetUpTestSuite has no test object to store them in. It also lets the
  // lambdas below use the list without capturing it.
  static inline std::string _text;
  static inline WordList _list;
  static inline std::map<int, Reading> _readings;
};

TEST_F(ShippedWordList, HoldsEveryWordIdWithBothTexts) {
  // The reader's own findings come first: badly named, repeated, incomplete, missing or surplus
  // entries.
  EXPECT_TRUE(_list._problems.empty()) << Lines(_list._problems);
  // Ids run from 0, so with 684 as the last one the list holds 685 words.
  EXPECT_EQ(_list._words.size(), static_cast<std::size_t>(kLastWordId + 1));
}

TEST_F(ShippedWordList, LettersAreTheAlphabetChart) {
  // LetterProblems passes over absent ids, so a missing letter is reported by the test above and
  // not here.
  EXPECT_TRUE(LetterProblems(_list).empty()) << Lines(LetterProblems(_list));
}

TEST_F(ShippedWordList, PronunciationSuffixesAndSyllableAnswersComeFromTheRomanizer) {
  const auto problems = SuffixProblems(_list, _readings);
  EXPECT_TRUE(problems.empty()) << Lines(problems);
}

TEST_F(ShippedWordList, EveryQuestionShowsFourDifferentAnswers) {
  EXPECT_TRUE(CandidateProblems(_list).empty()) << Lines(CandidateProblems(_list));
}

TEST_F(ShippedWordList, TextsArePlainShortAndHangul) {
  EXPECT_TRUE(TextProblems(_list).empty()) << Lines(TextProblems(_list));
}

TEST_F(ShippedWordList, KoreanTwiceOnlyForTwoNamedSensesAndNoEnglishTwiceAmongCardWords) {
  EXPECT_TRUE(DuplicateProblems(_list).empty()) << Lines(DuplicateProblems(_list));
}

TEST_F(ShippedWordList, NoQuestionShowsAWordOfOverlappingSense) {
  const auto problems = SenseClashProblems(_list, KnownSenseClashes());
  EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// A game that holds an older list than it ships takes the shipped one (the word voices
// follow the shipped list's ids), so the shipped list names its version.
TEST_F(ShippedWordList, NamesItsVersionOnTheRoot) {
  const auto version = DocumentVersion(_text);
  ASSERT_TRUE(version.has_value());
  EXPECT_GT(*version, 0);
  // The highest version allowed is the largest signed 32-bit number. DocumentVersion returns a
  // wider type, so a larger number can still be read and refused here.
  EXPECT_LE(*version, 2147483647);
  // A root without a version and one with trailing characters both give nullopt, so "3a" is not
  // taken for 3.
  EXPECT_EQ(DocumentVersion("<?xml version=\"1.0\"?><rows><WORD_0 /></rows>"), std::nullopt);
  EXPECT_EQ(DocumentVersion("<?xml version=\"1.0\"?><rows Version=\"3a\"></rows>"), std::nullopt);
  EXPECT_EQ(DocumentVersion("<?xml version=\"1.0\"?><rows Version=\"7\"></rows>"), 7);
}

// Covers the edges of both groups, ids 0 to 139 and 140 onwards. Question 139 counts down so as
// not to reach into the meanings, and 140 and 141 count up so as not to reach back. Elsewhere a
// question takes two ids below and one above. The order counts too, since the key itself comes
// first.
TEST(WordListCandidates, FollowTheIdNeighbourhood) {
  const std::map<int, std::vector<int>> cases = {
      {0, {0, 1, 2, 3}},           {1, {1, 2, 3, 4}},           {2, {2, 1, 0, 3}},
      {138, {138, 137, 136, 139}}, {139, {139, 138, 137, 136}}, {140, {140, 141, 142, 143}},
      {141, {141, 142, 143, 144}}, {142, {142, 141, 140, 143}}, {683, {683, 682, 681, 684}},
      {684, {684, 683, 682, 681}},
  };
  for (const auto& [key, expected] : cases) EXPECT_EQ(CandidateIds(key, kLastWordId), expected);
}

TEST(WordListCompare, IgnoresCaseAndSurroundingBlanks) {
  EXPECT_EQ(FoldForCompare("  Sun\t"), FoldForCompare("sun"));
  EXPECT_EQ(FoldForCompare("Ŏ Ŭ Ë"), "ŏ ŭ ë");
  // The apostrophe must survive folding because it separates two romanizations, k for ㄱ and k' for
  // ㅋ.
  EXPECT_NE(FoldForCompare("k'"), FoldForCompare("k"));
}

// Each case breaks one thing in a copy of the shipped list and names the problem that
// must then be reported.
struct Fault {
  // The test applies _break to fresh copies, runs _check on them and compares _expected with the
  // start of the first problem.
  const char* _name;
  std::function<void(WordList&, std::map<int, Reading>&)> _break;
  std::function<std::vector<std::string>(const WordList&, const std::map<int, Reading>&)> _check;
  std::string _expected;
};

// This and the next four functions drop the readings so that rules working on the list alone fit
// the type of Fault::_check. SuffixProblems already takes both arguments and is used directly.
std::vector<std::string> Letters(const WordList& list, const std::map<int, Reading>&) {
  return LetterProblems(list);
}
std::vector<std::string> Candidates(const WordList& list, const std::map<int, Reading>&) {
  return CandidateProblems(list);
}
std::vector<std::string> Texts(const WordList& list, const std::map<int, Reading>&) {
  return TextProblems(list);
}
std::vector<std::string> Duplicates(const WordList& list, const std::map<int, Reading>&) {
  return DuplicateProblems(list);
}
// Supplies the same table of clashing pairs that the shipped list is tested with.
std::vector<std::string> Clashes(const WordList& list, const std::map<int, Reading>&) {
  return SenseClashProblems(list, KnownSenseClashes());
}

TEST_F(ShippedWordList, EachRuleCatchesItsFault) {
  // Reads from the shared list and returns a copy of the text, so a case can borrow another word's
  // text while it edits its own copy of the list.
  const auto english = [](int id) { return _list._words.at(id)._english; };
  const auto japanese = [](int id) { return _list._words.at(id)._japanese; };
  // The expected id is the first question or word to show the fault, which need not be the edited
  // one. Giving 301 the answer of 300 is reported at 300, which shows 300, 299, 298 and 301.
  // Giving 681 the answer of 684 appears at 683, which shows 683, 682, 681 and 684. For repeated
  // Korean or English the later id is named, so 130 is reported when it copies 120.
  const std::vector<Fault> faults = {
      {"letter answered differently", [](auto& l, auto&) { l._words[9]._english = "ch"; }, Letters,
       "WORD_9:"},
      {"suffix missing at 140",
       [&](auto& l, auto&) { l._words[140]._japanese = WordPart(japanese(140)); }, SuffixProblems,
       "WORD_140:"},
      {"suffix present at 139",
       [&](auto& l, auto&) { l._words[139]._japanese = japanese(139) + "[x]"; }, SuffixProblems,
       "WORD_139:"},
      {"suffix differs from the romanizer",
       [&](auto& l, auto&) { l._words[300]._japanese = WordPart(japanese(300)) + "[onul]"; },
       SuffixProblems, "WORD_300:"},
      {"syllable answer differs from the romanizer",
       [](auto& l, auto&) { l._words[48]._english = "cha'"; }, SuffixProblems, "WORD_48:"},
      {"neighbour's answer equal up to case",
       [&](auto& l, auto&) { l._words[301]._english = " " + english(300) + " "; }, Candidates,
       "WORD_300:"},
      {"answers three ids apart equal at the end of the list",
       [&](auto& l, auto&) { l._words[681]._english = english(684); }, Candidates, "WORD_683:"},
      {"meaning over 24 characters",
       [](auto& l, auto&) { l._words[500]._english = "a meaning that is too long"; }, Texts,
       "WORD_500:"},
      {"bracket in a meaning", [](auto& l, auto&) { l._words[500]._english = "song [x]"; }, Texts,
       "WORD_500:"},
      {"Latin letters in the Korean", [](auto& l, auto&) { l._words[600]._japanese = "go[ko]"; },
       Texts, "WORD_600:"},
      {"two spaces between Hangul words",
       [](auto& l, auto&) { l._words[178]._japanese = "안녕히  가세요"; }, Texts, "WORD_178:"},
      {"a space after the Hangul", [](auto& l, auto&) { l._words[600]._japanese = "약국 "; },
       Texts, "WORD_600:"},
      {"a syllable among the letters", [](auto& l, auto&) { l._words[3]._japanese = "라"; }, Texts,
       "WORD_3:"},
      {"Korean entered twice", [&](auto& l, auto&) { l._words[600]._japanese = japanese(200); },
       Duplicates, "WORD_600:"},
      {"two senses fewer than ten ids apart",
       [&](auto& l, auto&) {
         l._words[214]._japanese = japanese(205);  // "one (Sino-Korean)" nine ids on
       },
       Duplicates, "WORD_214:"},
      {"a sense not named",  // 421 is the other 일, "work (job)"
       [](auto& l, auto&) { l._words[421]._english = "work"; }, Duplicates, "WORD_421:"},
      {"a third entry of one text",
       [&](auto& l, auto&) { l._words[684]._japanese = japanese(205); }, Duplicates, "WORD_684:"},
      {"two card words of one text",
       [&](auto& l, auto&) { l._words[130]._japanese = japanese(120); }, Duplicates, "WORD_130:"},
      {"words of overlapping sense side by side",
       [](auto& l, auto&) { l._words[142]._japanese = "엄마[ŏmma]"; }, Clashes, "WORD_141:"},
      {"two card words with one English text",
       [&](auto& l, auto&) { l._words[120]._english = english(40); }, Duplicates, "WORD_120:"},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault._name);
    // Copies for every case keep one fault from leaking into the next.
    auto list = _list;
    auto readings = _readings;
    fault._break(list, readings);
    const auto problems = fault._check(list, readings);
    // Has to be an ASSERT, because front() on an empty list is undefined.
    ASSERT_FALSE(problems.empty());
    // Looking at the first problem alone is enough, because the rules go through ids in rising
    // order and the untouched list gives no problems. The colon in the expected text keeps WORD_30
    // from matching WORD_300.
    EXPECT_TRUE(problems.front().starts_with(fault._expected)) << Lines(problems);
  }
}

TEST_F(ShippedWordList, DocumentFaultsAreReported) {
  // Changes the first occurrence and throws if there is none, so the text searched for must be in
  // the document.
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  // Has to match the generated line exactly, with its indent, attribute order and line end, since
  // the cases below cut it out or replace it as a whole.
  const std::string word7 = "  <WORD_7 English=\"ng\" Japanese=\"ㅇ\" />\n";
  ASSERT_NE(_text.find(word7), std::string::npos);
  // Renaming both root tags keeps the document well-formed, so that case reaches the check of the
  // root's name. The name WORD_07 is refused for its leading zero and not read as 7. The surplus
  // entry is 685, one past the last id.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {replaced(_text, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", ""), "XML declaration"},
      {replaced(_text, "</rows>", "</row>"), "not well-formed"},
      {replaced(replaced(_text, "<rows ", "<words "), "</rows>", "</words>"), "root element"},
      {replaced(_text, word7, ""), "WORD_7: missing"},
      {replaced(_text, word7, "  <WORD_7 English=\"ng\" />\n"), "WORD_7: lacks"},
      {replaced(_text, word7, word7 + word7), "WORD_7: appears twice"},
      {replaced(_text, word7, "  <WORD_07 English=\"ng\" Japanese=\"ㅇ\" />\n"),
       "<WORD_07> is not named"},
      {replaced(_text, "</rows>", "<WORD_685 English=\"x\" Japanese=\"가\" /></rows>"),
       "WORD_685: beyond"},
  };
  // One edit can cause several problems: WORD_07 is badly named and also leaves WORD_7 missing. It
  // is therefore enough that one of them holds the expected text.
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(expected);
    const auto problems = ReadWordList(text)._problems;
    const bool found = std::ranges::any_of(
        problems, [&](const std::string& p) { return p.find(expected) != std::string::npos; });
    EXPECT_TRUE(found) << Lines(problems);
  }
}

}  // namespace
}  // namespace qm::content_test
