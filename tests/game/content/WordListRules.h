#pragma once
// The rules the shipped word list keeps, as checks that return one line per problem found
// (empty when the list is sound), so a failing test names every faulty word at once.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::content_test {

inline constexpr int kLastWordId = 684;    // stage 136 ends on it
inline constexpr int kSuffixFromId = 140;  // groups C and D show a pronunciation line
inline constexpr int kLettersEnd = 40;     // ids 0-39: the alphabet's letters
inline constexpr int kCardWordsEnd = 139;  // the card game deals ids 0-138
inline constexpr std::size_t kMaxEnglishLength = 24;
inline constexpr int kHomonymDistance = 10;  // ids between two entries of one Korean text

struct WordTexts {
  std::string _english;   // the learner's language: an answer button's text
  std::string _japanese;  // the studied language (Korean), with any pronunciation suffix
};

struct WordList {
  std::map<int, WordTexts> _words;
  std::vector<std::string> _problems;  // what was wrong with the document itself
};

struct Reading {
  std::string _korean;
  std::string _romanization;
};

// Parses the document text and checks its shape: the XML declaration first, well-formed,
// root "rows", children "WORD_<id>" each with both attributes, every id 0 to kLastWordId
// present exactly once and none beyond.
WordList ReadWordList(const std::string& text);
// The generator's readings table: id, Korean, romanization per line ("#" lines skipped).
std::map<int, Reading> ReadReadings(const std::string& text);

// The word ids on a question's four buttons (the correct one first): the id neighbourhood
// among the ids answered the same way, 0-139 by romanization and 140 on by meaning.
std::vector<int> CandidateIds(int key, int lastId);
// Text as compared for sameness: surrounding blanks dropped, letters in lower case.
std::string FoldForCompare(std::string_view text);
// The studied-language text up to its first "[".
std::string WordPart(const std::string& japanese);

std::vector<std::string> LetterProblems(const WordList& list);
std::vector<std::string> SuffixProblems(const WordList& list,
                                        const std::map<int, Reading>& readings);
std::vector<std::string> CandidateProblems(const WordList& list);
std::vector<std::string> TextProblems(const WordList& list);
// A Korean text stands at most twice: two senses of one spelling, kHomonymDistance ids
// apart or more, at most one of them a card word, and each answered by meaning naming its
// sense in brackets ("one (Sino-Korean)", "work (job)"); card words keep distinct English.
std::vector<std::string> DuplicateProblems(const WordList& list);

// Two words whose senses overlap, so that one shown as a wrong answer to the other would
// also fit; the pairs the word list has known.
struct SenseClash {
  std::string_view _a, _b;
};
std::vector<SenseClash> KnownSenseClashes();
// Every question (the key and its wrong answers) that shows a pair of the table together.
std::vector<std::string> SenseClashProblems(const WordList& list,
                                            const std::vector<SenseClash>& clashes);
// The version named on the root ("<rows Version=...>"); nullopt when there is none or it
// is not a whole number.
std::optional<long long> DocumentVersion(const std::string& text);

}  // namespace qm::content_test
