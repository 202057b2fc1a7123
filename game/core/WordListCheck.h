#pragma once
// The word-list document check, in two strengths:
//   Reading   what the word database needs to read a list safely: the text begins with an
//             XML declaration, is well-formed XML with the single root `rows` and no
//             document type declaration (so no entities of its own), and every
//             word element it would read (a child of `rows` named "WORD_" + an id below the
//             word count, the id in plain decimal) carries each language attribute exactly
//             once, no id appearing twice;
//   Download  the same, and every id from 0 to the last one present (a list fetched from
//             the web must be complete before it replaces the stored one), and no text read
//             is empty.
// Both also bound what a list can make the game hold and draw: the whole text is valid
// UTF-8, `rows` has at most kMaxRows child elements, and every text read is at most
// kMaxTextLength code points on one line (no line feed or carriage return).
// Elements of other names, and word elements at or above the word count, are never read and
// their texts are not checked. A list that passed keeps its parsed document and its word elements
// for the reader, so a list is parsed once.
#include <array>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class WordListCheck {
 public:
  enum class Strength { Reading, Download };
  using Languages = std::array<std::string, 2>;

  static constexpr int kMaxRows = 2000;
  static constexpr size_t kMaxTextLength = 120;  // code points

  struct Word {
    int _id;
    pugi::xml_node _node;
  };

  // The language attributes of the shipped format: the learner's language first, then the
  // studied language.
  static Languages DefaultLanguages() { return {"English", "Japanese"}; }

  // Checks ids 0 .. wordCount - 1.
  WordListCheck(Languages languages, int wordCount, Strength strength);
  WordListCheck(const WordListCheck&) = delete;
  WordListCheck& operator=(const WordListCheck&) = delete;

  // Parses and checks text; true when it passed. On failure Reason() says why.
  bool Run(std::string_view text);
  const std::string& Reason() const { return _reason; }
  // After a passed Run: the word elements that are read, in increasing id order.
  const std::vector<Word>& Words() const { return _words; }
  // The value of a language attribute of a word ("" when it has no such attribute).
  static std::string_view Text(const Word& word, const std::string& language);

  // The id of a word element name: "WORD_" + plain decimal without sign or leading zero;
  // -1 for any other name.
  static int WordId(std::string_view elementName);

 private:
  bool Fail(std::string reason);
  bool CheckStructure(std::string_view text);
  bool CollectWords(const pugi::xml_node& rows);
  bool CheckLanguages(const pugi::xml_node& word, int id);
  bool CheckText(std::string_view text, int id, const std::string& language);
  bool CheckIds();

  Languages _languages;
  int _wordCount;
  Strength _strength;
  pugi::xml_document _doc;
  std::vector<Word> _words;
  std::string _reason;
};

}  // namespace qm
