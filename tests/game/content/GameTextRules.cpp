/*
 * Checks the story, dialogue and translation tables and the README's copy of the translations,
 * returning one line of text per broken rule; an empty list means that all held. The three table
 * checks take the same path: the XML is parsed, its rows are sorted by name prefix and number, and
 * then numbering and texts are judged. A document that fails to load ends its check at once, while
 * later steps add to the same list and carry on, so one run can report many problems. The sorted
 * rows are handles into the parsed document, which must outlive them.
 */
#include "tests/game/content/GameTextRules.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <regex>
#include <sstream>

namespace qm::content_test {
namespace {

using Problems = std::vector<std::string>;
// Element prefix ("Line_") to row number to the elements carrying it.
using NumberedRows = std::map<std::string, std::map<int, std::vector<pugi::xml_node>>>;

// On failure exactly one problem is added and the caller must stop, as there are no rows to judge.
// The document belongs to the caller because the nodes read from it later point into it.
bool Load(pugi::xml_document& doc, const std::string& xml, Problems& problems) {
  const auto result = doc.load_string(xml.c_str());
  if (!result) {
    problems.push_back(std::string("not well-formed: ") + result.description() + " at offset " +
                       std::to_string(result.offset));
    return false;
  }
  const auto root = doc.document_element();
  if (std::string(root.name()) != "rows") {
    problems.push_back("the root element is <" + std::string(root.name()) + ">, not <rows>");
    return false;
  }
  return true;
}

// The number of "<prefix><number>" in plain decimal (no sign, no leading zero); -1 otherwise.
int RowNumber(const std::string& name, const std::string& prefix) {
  if (!name.starts_with(prefix)) return -1;
  const std::string digits = name.substr(prefix.size());
  // Allows one spelling per number: "Line_0" is row 0, but "Line_07" is refused instead of passing
  // as row 7.
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return -1;
  int number = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars stops at the first character it cannot use, so "3a" yields 3 with the end short of
  // the text; a number beyond int sets the error. Both are refused.
  if (error != std::errc() || end != digits.data() + digits.size() || number < 0) return -1;
  return number;
}

NumberedRows ReadRows(const pugi::xml_node& root, const std::vector<std::string>& prefixes,
                      Problems& problems) {
  NumberedRows rows;
  // Makes an entry even for a prefix that no row carries. Callers use at(), which would throw
  // without it, and the range check can then report each row as missing.
  for (const auto& prefix : prefixes) rows[prefix];
  for (const auto& child : root.children()) {
    // Text between the elements also appears as child nodes and has no name to judge.
    if (child.type() != pugi::node_element) continue;
    const std::string name = child.name();
    const auto prefix = std::ranges::find_if(
        prefixes, [&](const std::string& p) { return RowNumber(name, p) >= 0; });
    if (prefix == prefixes.end()) {
      std::string expected;
      for (const auto& p : prefixes) expected += (expected.empty() ? "" : " or ") + p + "<n>";
      problems.push_back("<" + name + "> is not named " + expected);
      continue;
    }
    // Rows with the same number are kept side by side, so the range check can count them and the
    // text checks see each copy.
    rows[*prefix][RowNumber(name, *prefix)].push_back(child);
  }
  return rows;
}

// Rows first..last each present once; any other number is reported as out of range.
void ExpectRange(const std::map<int, std::vector<pugi::xml_node>>& rows, const std::string& prefix,
                 int first, int last, Problems& problems) {
  // Goes through the expected numbers to find gaps and repeats; the loop after it goes through the
  // numbers found, to catch those beyond the range. For 0 to 9, a Line_10 is seen only there.
  for (int number = first; number <= last; ++number) {
    const auto row = rows.find(number);
    const std::string name = prefix + std::to_string(number);
    if (row == rows.end()) {
      problems.push_back(name + ": missing");
    } else if (row->second.size() > 1) {
      problems.push_back(name + ": appears " + std::to_string(row->second.size()) + " times");
    }
  }
  for (const auto& [number, nodes] : rows) {
    if (number < first || number > last) {
      problems.push_back(prefix + std::to_string(number) + ": outside " + prefix +
                         std::to_string(first) + " .. " + prefix + std::to_string(last));
    }
  }
}

// Empty text counts as blank, since all_of holds for no characters. Only these four ASCII
// characters count; a wider Unicode space is text.
bool IsBlank(const std::string& text) {
  return std::ranges::all_of(
      text, [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// A missing attribute and a blank one get different messages, such as "Line_4: no Text" and
// "Line_4: empty Text".
void ExpectText(const pugi::xml_node& node, const char* attribute, Problems& problems) {
  const auto value = node.attribute(attribute);
  if (!value) {
    problems.push_back(std::string(node.name()) + ": no " + attribute);
  } else if (IsBlank(value.value())) {
    problems.push_back(std::string(node.name()) + ": empty " + attribute);
  }
}

void ExpectTexts(const NumberedRows& rows, const char* attribute, Problems& problems) {
  for (const auto& [prefix, numbers] : rows) {
    for (const auto& [number, nodes] : numbers) {
      for (const auto& node : nodes) ExpectText(node, attribute, problems);
    }
  }
}

// Whether UTF-8 text holds a Hangul syllable or letter.
bool HasHangul(const std::string& text) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Both ranges sought lie where UTF-8 uses three bytes, whose first byte has the form 1110xxxx.
    // Other bytes, continuation bytes included, are stepped over one at a time.
    if ((lead & 0xF0) != 0xE0) continue;
    // Joins 4, 6 and 6 payload bits. The bytes EA B0 80 give A000 + C00 + 0 = AC00, the first
    // Hangul syllable.
    const std::uint32_t code = ((lead & 0x0Fu) << 12) |
                               ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                               (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
    // The second range holds single letters such as ㄱ (3131). One match is enough, so Korean text
    // mixed with Latin words or digits passes.
    if ((code >= 0xAC00 && code <= 0xD7A3) || (code >= 0x3131 && code <= 0x318E)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> StoryProblems(const std::string& xml) {
  Problems problems;
  pugi::xml_document doc;
  if (!Load(doc, xml, problems)) return problems;
  const auto rows = ReadRows(doc.document_element(), {"Line_", "Letter_"}, problems);
  ExpectRange(rows.at("Line_"), "Line_", 0, kStoryLines - 1, problems);
  ExpectRange(rows.at("Letter_"), "Letter_", 0, kLetters - 1, problems);
  ExpectTexts(rows, "Text", problems);
  return problems;
}

std::vector<std::string> DialogueProblems(const std::string& xml) {
  Problems problems;
  pugi::xml_document doc;
  if (!Load(doc, xml, problems)) return problems;
  const auto rows = ReadRows(doc.document_element(), {"Dialog_"}, problems);
  // Dialogue rows count from 1, unlike the story's, so the last number equals the row count and a
  // Dialog_0 is out of range.
  ExpectRange(rows.at("Dialog_"), "Dialog_", 1, kDialogueRows, problems);
  ExpectTexts(rows, "Text", problems);
  for (const auto& [number, nodes] : rows.at("Dialog_")) {
    for (const auto& node : nodes) {
      const auto dir = node.attribute("Dir");
      const std::string value = dir.value();
      // A missing attribute also reads as an empty string, so it is tested first; Dir="" then
      // falls to the second message.
      if (!dir) {
        problems.push_back(std::string(node.name()) + ": no Dir");
      } else if (value != "0" && value != "1") {
        problems.push_back(std::string(node.name()) + ": Dir \"" + value +
                           "\" is not 0 (the hero) or 1 (the princess)");
      }
    }
  }
  return problems;
}

std::vector<std::string> TranslationProblems(const std::string& xml) {
  Problems problems;
  pugi::xml_document doc;
  if (!Load(doc, xml, problems)) return problems;
  const auto rows = ReadRows(doc.document_element(), {"TRANS_"}, problems);
  const auto& ids = rows.at("TRANS_");
  // Must return before the next step: rbegin() of an empty map may not be dereferenced.
  if (ids.empty()) {
    problems.push_back("no TRANS_<id> rows");
    return problems;
  }
  // The table has no fixed size, so its highest id sets the end. Ids 0, 1 and 3 report TRANS_2 as
  // missing, and no id can be out of range.
  ExpectRange(ids, "TRANS_", 0, ids.rbegin()->first, problems);
  ExpectTexts(rows, "English", problems);
  ExpectTexts(rows, "Korean", problems);
  for (const auto& [number, nodes] : ids) {
    for (const auto& node : nodes) {
      const std::string korean = node.attribute("Korean").value();
      // A missing or blank text was already reported above, so it is passed over here to avoid a
      // second message.
      if (!IsBlank(korean) && !HasHangul(korean)) {
        problems.push_back(std::string(node.name()) + ": Korean \"" + korean +
                           "\" holds no Hangul");
      }
    }
  }
  return problems;
}

// Reports nothing itself: XML that does not parse gives an empty map, a missing attribute an empty
// text, and of rows with the same name the last one stays.
std::map<std::string, std::string> RowTexts(const std::string& xml, const std::string& attribute) {
  std::map<std::string, std::string> texts;
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) return texts;
  for (const auto& child : doc.document_element().children()) {
    if (child.type() == pugi::node_element) {
      texts[child.name()] = child.attribute(attribute.c_str()).value();
    }
  }
  return texts;
}

std::map<std::string, std::pair<std::string, std::string>> ReadmeTranslations(
    const std::string& readme) {
  // Matches only whole table rows with a TRANS_ id, so headings and prose are skipped. The
  // trailing \s* lets a carriage return at the line's end pass.
  static const std::regex row(R"(^\| (TRANS_[0-9]+) \| (.*) \| (.*) \|\s*$)");
  std::map<std::string, std::pair<std::string, std::string>> listed;
  std::istringstream lines(readme);
  std::string line;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (!std::regex_match(line, match, row)) continue;
    // A line break of a text is written <br> in its table cell, a bar \|.
    const auto breaks = [](std::string cell) {
      // Each replacement shortens the cell, so both loops come to an end.
      for (size_t at; (at = cell.find("<br>")) != std::string::npos;) cell.replace(at, 4, "\n");
      for (size_t at; (at = cell.find("\\|")) != std::string::npos;) cell.replace(at, 2, "|");
      return cell;
    };
    listed[match[1]] = {breaks(match[2]), breaks(match[3])};
  }
  return listed;
}

std::vector<std::string> ReadmeProblems(const std::string& readme, const std::string& xml) {
  Problems problems;
  const auto listed = ReadmeTranslations(readme);
  const auto english = RowTexts(xml, "English");
  // Both maps are built from the same rows and so have the same ids, which is why korean.at(id)
  // below cannot throw.
  const auto korean = RowTexts(xml, "Korean");
  for (const auto& [id, text] : english) {
    const auto entry = listed.find(id);
    if (entry == listed.end()) {
      problems.push_back(id + ": not listed in the README");
    } else if (entry->second != std::pair(text, korean.at(id))) {
      problems.push_back(id + ": the README lists \"" + entry->second.first + "\" / \"" +
                         entry->second.second + "\", the table holds \"" + text + "\" / \"" +
                         korean.at(id) + "\"");
    }
  }
  // The opposite direction, for README rows whose id has left the table. If the XML does not
  // parse, every listed id ends up here.
  for (const auto& [id, texts] : listed) {
    if (!english.contains(id)) problems.push_back(id + ": listed in the README, not in the table");
  }
  return problems;
}

}  // namespace qm::content_test
