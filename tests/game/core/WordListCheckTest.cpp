// The word-list document check: what a reader refuses, what a download must add, and which
// element names count as words.
#include <fstream>
#include <iterator>
#include <string>

#include "game/core/WordListCheck.h"
#include "game/scenes/SceneKit.h"
#include "tests/game/core/CoreFixture.h"

namespace qm {
namespace {

using Strength = WordListCheck::Strength;

// Builds small XML documents as strings, runs them through WordListCheck, and expects either a
// pass or a refusal whose reason contains a given fragment. Doc and Word supply the pieces, a
// table of Case rows pairs each text with its outcome, and ExpectCases runs that table at one
// strength and one word count. Later tests call Run directly, to look at the words a passed list
// keeps and at what a second run leaves behind. The word count sets which ids are read: a count of
// 10 covers WORD_0 to WORD_9.
const std::string kHead = "<?xml version='1.0' encoding='utf-8'?>";

std::string Doc(const std::string& body) {
  return kHead + body;
}
// The English text carries the id and the studied text is a fixed "k", so Word(3) holds "e3" and
// "k" and passes at both strengths.
std::string Word(int id) {
  return test::WordElement(id, "e" + std::to_string(id), "k");
}

struct Case {
  const char* name;
  std::string text;
  const char* reason;  // part of the reason; null when the check passes
};

// A null reason expects a pass and skips the remaining checks. Otherwise the run must fail, the
// reason must contain the fragment, and no words may be left to read, so a caller that ignores the
// result cannot pick up half a list.
void ExpectCases(Strength strength, int wordCount, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // A new check for each case keeps the words and reason of one case out of the next; reuse of
    // one object has its own test below.
    WordListCheck check(WordListCheck::DefaultLanguages(), wordCount, strength);
    const bool passed = check.Run(c.text);
    if (!c.reason) {
      EXPECT_TRUE(passed) << c.name << ": " << check.Reason();
      continue;
    }
    EXPECT_FALSE(passed) << c.name;
    // A fragment is enough, so wording around it can change without touching the tables.
    EXPECT_NE(check.Reason().find(c.reason), std::string::npos)
        << c.name << ": reason was '" << check.Reason() << "'";
    EXPECT_TRUE(check.Words().empty()) << c.name;
  }
}

TEST(WordListCheckTest, ReadingRefusesWhatCannotBeReadSafely) {
  // With a count of 10 the last id read is 9, so the bare WORD_10 passes although it has no texts,
  // while WORD_3 to WORD_5 are refused for theirs. A gap between ids, or no words at all, is no
  // fault at this strength.
  ExpectCases(
      Strength::Reading, 10,
      {
          {"empty", "", "empty"},
          {"no declaration", "<rows>" + Word(0) + "</rows>", "XML declaration"},
          {"leading blank", " " + Doc("<rows/>"), "XML declaration"},
          {"unclosed element", Doc("<rows><WORD_0 English='a' Japanese='b'></rows>"),
           "well-formed"},
          {"cut short", Doc("<rows>" + Word(0)), "well-formed"},
          {"two roots", Doc("<rows/><rows/>"), "2 root elements"},
          {"text after the root", Doc("<rows/>junk"), "outside the root"},
          {"declaration only", kHead, "0 root elements"},
          {"other root", Doc("<words>" + Word(0) + "</words>"), "'words', not 'rows'"},
          {"no studied language", Doc("<rows><WORD_3 English='a'/></rows>"),
           "WORD_3 has no 'Japanese'"},
          {"no learner language", Doc("<rows><WORD_4 Japanese='a'/></rows>"),
           "WORD_4 has no 'English'"},
          {"language twice", Doc("<rows><WORD_5 English='a' English='b' Japanese='c'/></rows>"),
           "WORD_5 carries 'English' twice"},
          {"repeated id", Doc("<rows>" + Word(2) + Word(1) + Word(2) + "</rows>"),
           "WORD_2 appears more than once"},
          // Entities of its own ("billion laughs"): refused, never left in a text unexpanded.
          {"entity declarations",
           Doc("<!DOCTYPE rows [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;'>]>"
               "<rows><WORD_0 English='&b;' Japanese='k'/></rows>"),
           "document type"},
          {"document type alone", Doc("<!DOCTYPE rows><rows/>"), "document type"},
          {"gaps are fine", Doc("<rows>" + Word(0) + Word(7) + "</rows>"), nullptr},
          {"no words at all", Doc("<rows/>"), nullptr},
          // Elements that are never read are not checked.
          {"beyond the word count", Doc("<rows>" + Word(0) + "<WORD_10/><WORD_900/></rows>"),
           nullptr},
          {"other names", Doc("<rows>" + Word(0) + "<WORD_01/><Note/><word_2/></rows>"), nullptr},
          {"nested word", Doc("<rows><Group><WORD_1/></Group></rows>"), nullptr},
      });
}

TEST(WordListCheckTest, DownloadAlsoNeedsEveryIdUpToTheLast) {
  std::string full = "<rows>";
  for (int id = 4; id >= 0; --id) full += Word(id);  // order does not matter
  full += "</rows>";
  // A count of 5 requires WORD_0 to WORD_4. In the "repeated id" row WORD_2 is missing as well,
  // yet the expected reason is the duplicate, so a repeat has to be reported before a gap.
  ExpectCases(
      Strength::Download, 5,
      {
          {"complete", Doc(full), nullptr},
          {"first missing", Doc("<rows>" + Word(1) + Word(2) + Word(3) + Word(4) + "</rows>"),
           "WORD_0 is missing"},
          {"middle missing", Doc("<rows>" + Word(0) + Word(1) + Word(3) + Word(4) + "</rows>"),
           "WORD_2 is missing"},
          {"last missing", Doc("<rows>" + Word(0) + Word(1) + Word(2) + Word(3) + "</rows>"),
           "WORD_4 is missing"},
          {"repeated id",
           Doc("<rows>" + Word(0) + Word(1) + Word(1) + Word(3) + Word(4) + "</rows>"),
           "appears more than once"},
          {"reader's faults too", Doc("<rows><WORD_0 English='a'/></rows>"), "no 'Japanese'"},
      });
}

// What any list may make the game hold and draw, for both strengths: valid UTF-8, at most
// 2,000 elements under the root, texts of at most 120 characters on one line. Only a download
// must also have no empty text.
TEST(WordListCheckTest, TextsAndRowsAreBoundedForReadingAndDownload) {
  std::string rows2000, rows2001;
  // Three real words and 1,997 Note elements make exactly 2,000. The Notes are never read as words
  // but still count towards the limit; one more gives the refused 2,001.
  for (int i = 0; i < 2000; ++i) rows2000 += i < 3 ? Word(i) : "<Note/>";
  rows2001 = rows2000 + "<Note/>";
  // Puts the text under test into WORD_1, between two good words, so the list is complete for a
  // count of 3 and the reason must name WORD_1.
  const auto word = [](const std::string& english, const std::string& studied = "k") {
    return Doc("<rows>" + Word(0) + test::WordElement(1, english, studied) + Word(2) + "</rows>");
  };
  std::string hangul120, hangul121;
  // A Hangul syllable takes three bytes in UTF-8, so this text is 360 bytes long and must still
  // pass: the limit counts characters, not bytes.
  for (int i = 0; i < 120; ++i) hangul120 += "가";
  hangul121 = hangul120 + "가";
  struct Row {
    const char* name;
    std::string text;
    const char* reason;  // null: passes both
    bool downloadOnly = false;
  };
  // The line breaks are written as character references because an XML parser turns a literal one
  // inside an attribute into a space, and the check would never see it. Two rows put bad bytes in
  // a comment and in an unread Note: the encoding rule covers the whole document, not just the
  // words.
  const Row rows[] = {
      {"empty text", word(""), "WORD_1 has an empty 'English' text", true},
      {"empty studied text", word("e", ""), "WORD_1 has an empty 'Japanese' text", true},
      {"a text of 120 characters", word(std::string(120, 'a'), hangul120), nullptr},
      {"a text of 121 letters", word(std::string(121, 'a')),
       "WORD_1: its 'English' text is longer than 120 characters"},
      {"a text of 121 Hangul syllables", word("e", hangul121),
       "WORD_1: its 'Japanese' text is longer than 120 characters"},
      {"a line feed", word("apple&#10;pie"), "WORD_1: its 'English' text holds a line break"},
      {"a carriage return", word("e", "k&#xD;"), "its 'Japanese' text holds a line break"},
      {"a byte that is not UTF-8", word("caf\xe9"), "not valid UTF-8"},
      {"an overlong form", word("\xc0\xaf"), "not valid UTF-8"},
      {"a surrogate", word("e", "\xed\xa0\x80"), "not valid UTF-8"},
      {"a sequence cut short", Doc("<rows>" + Word(0) + "</rows><!-- \xe2\x82 -->"),
       "not valid UTF-8"},
      {"not UTF-8 in an element never read", Doc("<rows>" + Word(0) + "<Note a='\xff'/></rows>"),
       "not valid UTF-8"},
      {"2,000 elements", Doc("<rows>" + rows2000 + "</rows>"), nullptr},
      {"2,001 elements", Doc("<rows>" + rows2001 + "</rows>"),
       "'rows' has more than 2000 child elements"},
  };
  for (const Strength strength : {Strength::Reading, Strength::Download}) {
    std::vector<Case> cases;
    for (const Row& r : rows) {
      // "empty text" has a reason but is marked downloadOnly, so it becomes a null reason, an
      // expected pass, for Reading and stays a refusal for Download. Rows without the mark expect
      // the same at both strengths.
      const bool refused = r.reason && (strength == Strength::Download || !r.downloadOnly);
      cases.push_back({r.name, r.text, refused ? r.reason : nullptr});
    }
    // ExpectCases prints just the case name, and both passes use the same names, so the trace
    // tells which strength failed.
    SCOPED_TRACE(strength == Strength::Reading ? "reading" : "download");
    ExpectCases(strength, 3, cases);
  }
}

// The list the game ships passes the download check, every word of it.
TEST(WordListCheckTest, TheShippedListPassesTheDownloadCheck) {
  // Binary mode hands the check the file's bytes as they are, with no line-end translation.
  std::ifstream in(std::string(QM_BUILD_ASSETS) + "/text/WordList.xml", std::ios::binary);
  ASSERT_TRUE(in) << "build the qm_wordlist target";
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  // Ids start at 0, so the count is the last id plus one.
  WordListCheck check(WordListCheck::DefaultLanguages(), kit::kLastWordId + 1, Strength::Download);
  ASSERT_TRUE(check.Run(text)) << check.Reason();
  // WORD_0 to WORD_684 make 685. A change to the shipped list's length has to be made here as well
  // as in kLastWordId.
  EXPECT_EQ(check.Words().size(), 685u);
}

TEST(WordListCheckTest, PassedListKeepsItsWordsInIdOrder) {
  WordListCheck check(WordListCheck::DefaultLanguages(), 10, Strength::Reading);
  // WORD_7 stands before WORD_2 in the document but must come out after it. The escaped apostrophe
  // must read back as a plain one.
  ASSERT_TRUE(check.Run(
      Doc("<rows><WORD_7 English='seven' Japanese='칠[ch&apos;il]'/>" + Word(2) + "</rows>")));
  // Stops the test here if the size is wrong, since the lines below index into the list. The index
  // is a position, not an id: WORD_7 sits at 1.
  ASSERT_EQ(check.Words().size(), 2u);
  EXPECT_EQ(check.Words()[0]._id, 2);
  EXPECT_EQ(check.Words()[1]._id, 7);
  EXPECT_EQ(WordListCheck::Text(check.Words()[1], "English"), "seven");
  EXPECT_EQ(WordListCheck::Text(check.Words()[1], "Japanese"), "칠[ch'il]");

  // A second run starts afresh.
  EXPECT_FALSE(check.Run(Doc("<oops/>")));
  EXPECT_TRUE(check.Words().empty());
  // Passing after a failed run must also clear the old reason, and the single word shows that
  // nothing from the first run's two is kept.
  EXPECT_TRUE(check.Run(Doc("<rows>" + Word(3) + "</rows>")));
  EXPECT_TRUE(check.Reason().empty());
  ASSERT_EQ(check.Words().size(), 1u);
  EXPECT_EQ(check.Words()[0]._id, 3);
}

TEST(WordListCheckTest, OnlyCanonicalDecimalNamesAreWords) {
  // -1 stands for "not a word". Leading zeros and signs are refused, so two different names cannot
  // give the same id. 2147483647 is the largest 32-bit int; the next number must give -1 instead
  // of wrapping round.
  const std::pair<const char*, int> cases[] = {
      {"WORD_0", 0},   {"WORD_10", 10},         {"WORD_684", 684}, {"WORD_2147483647", 2147483647},
      {"WORD_", -1},   {"WORD_007", -1},        {"WORD_00", -1},   {"WORD_-1", -1},
      {"WORD_+1", -1}, {"WORD_1a", -1},         {"WORD_ 1", -1},   {"word_1", -1},
      {"XWORD_1", -1}, {"WORD_2147483648", -1},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(WordListCheck::WordId(name), id) << name;
}

}  // namespace
}  // namespace qm
