#pragma once
// The forms the game's text documents keep (text/Story.xml, text/PrincessEvent.xml,
// text/Language.xml and the id list beside them), as checks that return one line per
// problem found, empty when the document is sound.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qm::content_test {

inline constexpr int kStoryLines = 10;
inline constexpr int kLetters = 3;
inline constexpr int kDialogueRows = 12;  // played from row 1

// Line_0 .. Line_9 and Letter_0 .. Letter_2, each once with a non-empty Text, and nothing else.
std::vector<std::string> StoryProblems(const std::string& xml);
// Dialog_1 .. Dialog_12, each once with Dir "0" (the hero) or "1" (the princess) and a
// non-empty Text, and nothing else.
std::vector<std::string> DialogueProblems(const std::string& xml);
// TRANS_0 .. TRANS_n without a gap or a repeat, each with a non-empty English text and a
// non-empty Korean text in Hangul.
std::vector<std::string> TranslationProblems(const std::string& xml);

// The text of each numbered row: element name to attribute value (a parse failure gives none).
std::map<std::string, std::string> RowTexts(const std::string& xml, const std::string& attribute);

// The README's table rows "| TRANS_<id> | English | Korean |".
std::map<std::string, std::pair<std::string, std::string>> ReadmeTranslations(
    const std::string& readme);
// Every id of the translation document listed in the README with its two texts, and none more.
std::vector<std::string> ReadmeProblems(const std::string& readme, const std::string& xml);

}  // namespace qm::content_test
