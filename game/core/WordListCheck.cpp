/*
 * Takes a word-list text through three stages, each relying on the one before: structure, then the
 * word elements and their texts, then the ids as a set. The first failure stops the run through
 * Fail, which records the reason. The collected words are handles into the parsed document held by
 * the same object, so they last only until the next Run or the end of that object.
 */
#include "game/core/WordListCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "engine/ui/Utf8.h"

namespace qm {

namespace {

constexpr std::string_view kWordPrefix = "WORD_";
constexpr std::string_view kDeclarationStart = "<?xml";
constexpr std::string_view kRootName = "rows";

// Fragment parsing keeps text that stands outside the root element, and the document type
// declaration is kept too, so that both can be refused.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_fragment | pugi::parse_doctype;

}  // namespace

// A negative count becomes 0, which means that no word element is read.
WordListCheck::WordListCheck(Languages languages, int wordCount, Strength strength)
    : _languages(std::move(languages)), _wordCount(std::max(wordCount, 0)), _strength(strength) {}

bool WordListCheck::Run(std::string_view text) {
  // The old words go before the document is reset, since their nodes point into it.
  _words.clear();
  _reason.clear();
  _doc.reset();
  if (!CheckStructure(text)) return false;
  if (!CollectWords(_doc.document_element())) return false;
  return CheckIds();
}

// The view refers to memory of the parsed document, so copy the text to keep it longer than the
// list.
std::string_view WordListCheck::Text(const Word& word, const std::string& language) {
  return word._node.attribute(language.c_str()).value();
}

// "WORD_0" gives 0 and "WORD_12" gives 12, while "WORD_", "WORD_012" and "WORD_1a" give -1.
// Allowing one spelling per id means that a repeated id is also a repeated name.
int WordListCheck::WordId(std::string_view elementName) {
  if (!elementName.starts_with(kWordPrefix)) return -1;
  const std::string_view digits = elementName.substr(kWordPrefix.size());
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return -1;
  // from_chars accepts a minus sign, so without this test "WORD_-0" would pass as 0.
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return -1;
  }
  int id = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // This catches digits that form a number too large for an int.
  if (error != std::errc() || end != digits.data() + digits.size()) return -1;
  return id;
}

// Returns false so that a check can fail in a single return statement. Clearing the words keeps a
// half-collected list from being read.
bool WordListCheck::Fail(std::string reason) {
  _reason = std::move(reason);
  _words.clear();
  return false;
}

bool WordListCheck::CheckStructure(std::string_view text) {
  if (text.empty()) return Fail("the text is empty");
  if (!text.starts_with(kDeclarationStart)) {
    return Fail("the text does not begin with an XML declaration");
  }
  // Done before parsing, so that the later length count works on valid UTF-8.
  if (const size_t bad = eng::utf8::InvalidAt(text); bad != std::string_view::npos) {
    return Fail(fmt::format("the text is not valid UTF-8 (at byte {})", bad));
  }
  const pugi::xml_parse_result parsed =
      _doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  if (!parsed) {
    return Fail(
        fmt::format("not well-formed XML ({} at byte {})", parsed.description(), parsed.offset));
  }
  // Fragment parsing accepts a text with no root or several, so the roots are counted here.
  int roots = 0;
  for (const pugi::xml_node& node : _doc.children()) {
    if (node.type() == pugi::node_element) ++roots;
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      return Fail("not well-formed XML (text outside the root element)");
    }
    // A word list declares no entities: the parser would leave their references unexpanded
    // in the texts, and a reader that expands them can be made to hold gigabytes.
    if (node.type() == pugi::node_doctype) {
      return Fail("the text declares a document type (<!DOCTYPE ...>), which a word list has not");
    }
  }
  if (roots != 1) return Fail(fmt::format("not well-formed XML ({} root elements)", roots));
  const std::string_view root = _doc.document_element().name();
  if (root != kRootName) return Fail(fmt::format("the root element is '{}', not 'rows'", root));
  return true;
}

bool WordListCheck::CollectWords(const pugi::xml_node& rows) {
  int elements = 0;
  for (const pugi::xml_node& child : rows.children()) {
    if (child.type() != pugi::node_element) continue;
    // Elements of every name count towards the limit, including those skipped below, so it bounds
    // the whole list and not just the words read.
    if (++elements > kMaxRows) {
      return Fail(fmt::format("'rows' has more than {} child elements", kMaxRows));
    }
    const int id = WordId(child.name());
    // Other elements are skipped without failing the list. With a count of 685, WORD_684 is read
    // and WORD_685 is passed over.
    if (id < 0 || id >= _wordCount) continue;
    if (!CheckLanguages(child, id)) return false;
    _words.push_back({id, child});
  }
  return true;
}

bool WordListCheck::CheckLanguages(const pugi::xml_node& word, int id) {
  for (const std::string& language : _languages) {
    int count = 0;
    // Counted by hand because the parser accepts a repeated attribute, and a lookup by name would
    // return just the first.
    for (const pugi::xml_attribute& a : word.attributes()) count += language == a.name();
    if (count == 0) return Fail(fmt::format("WORD_{} has no '{}' attribute", id, language));
    if (count > 1) return Fail(fmt::format("WORD_{} carries '{}' twice", id, language));
    if (!CheckText(word.attribute(language.c_str()).value(), id, language)) return false;
  }
  return true;
}

// The text is valid UTF-8 already (the whole document is).
bool WordListCheck::CheckText(std::string_view text, int id, const std::string& language) {
  if (text.empty() && _strength == Strength::Download) {
    return Fail(fmt::format("WORD_{} has an empty '{}' text", id, language));
  }
  if (text.find_first_of("\n\r") != std::string_view::npos) {
    return Fail(fmt::format("WORD_{}: its '{}' text holds a line break", id, language));
  }
  // The limit is in code points, not bytes: 120 Hangul syllables take 360 bytes and still pass.
  if (eng::utf8::Count(text) > kMaxTextLength) {
    return Fail(fmt::format("WORD_{}: its '{}' text is longer than {} characters", id, language,
                            kMaxTextLength));
  }
  return true;
}

bool WordListCheck::CheckIds() {
  const auto byId = [](const Word& a, const Word& b) { return a._id < b._id; };
  // Sorting puts equal ids side by side for the search below and gives readers the increasing
  // order they rely on.
  std::sort(_words.begin(), _words.end(), byId);
  const auto twice = std::adjacent_find(
      _words.begin(), _words.end(), [](const Word& a, const Word& b) { return a._id == b._id; });
  if (twice != _words.end()) {
    return Fail(fmt::format("WORD_{} appears more than once", twice->_id));
  }
  // The ids are distinct and within 0 to _wordCount - 1 by now, so an equal size proves that none
  // is missing.
  if (_strength == Strength::Download && static_cast<int>(_words.size()) != _wordCount) {
    // Finds the first gap: ids 0, 1, 3 with a count of 4 stop at 2, and ids 0, 1, 2 stop at 3.
    int missing = 0;
    while (missing < static_cast<int>(_words.size()) && _words[missing]._id == missing) ++missing;
    return Fail(fmt::format("WORD_{} is missing", missing));
  }
  return true;
}

}  // namespace qm
