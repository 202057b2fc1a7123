#include "tests/game/content/WordListRules.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include <pugixml.hpp>

namespace qm::content_test {
namespace {

// The alphabet chart, consonants then vowels: ids 0-39 in this order.
constexpr std::array<std::pair<std::string_view, std::string_view>, kLettersEnd> kChart = {{
    {"ㄱ", "k"},   {"ㄴ", "n"},  {"ㄷ", "t"},  {"ㄹ", "r"},   {"ㅁ", "m"},   {"ㅂ", "p"},
    {"ㅅ", "s"},   {"ㅇ", "ng"}, {"ㅈ", "ch"}, {"ㅊ", "ch'"}, {"ㅋ", "k'"},  {"ㅌ", "t'"},
    {"ㅍ", "p'"},  {"ㅎ", "h"},  {"ㄲ", "kk"}, {"ㄸ", "tt"},  {"ㅃ", "pp"},  {"ㅆ", "ss"},
    {"ㅉ", "tch"}, {"ㅏ", "a"},  {"ㅐ", "ae"}, {"ㅑ", "ya"},  {"ㅒ", "yae"}, {"ㅓ", "ŏ"},
    {"ㅔ", "e"},   {"ㅕ", "yŏ"}, {"ㅖ", "ye"}, {"ㅗ", "o"},   {"ㅘ", "wa"},  {"ㅙ", "wae"},
    {"ㅚ", "oe"},  {"ㅛ", "yo"}, {"ㅜ", "u"},  {"ㅝ", "wŏ"},  {"ㅞ", "we"},  {"ㅟ", "wi"},
    {"ㅠ", "yu"},  {"ㅡ", "ŭ"},  {"ㅢ", "ŭi"}, {"ㅣ", "i"},
}};

constexpr std::string_view kWordPrefix = "WORD_";

// UTF-8 to code points; nullopt for a malformed sequence.
std::optional<std::u32string> Decode(std::string_view text) {
  std::u32string result;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    result.push_back(code);
    i += length;
  }
  return result;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Lower case for the Latin letters meanings and romanizations are written in: ASCII,
// Latin-1 (Ë) and the paired letters of Latin Extended-A (Ŏ, Ŭ).
char32_t LowerLatin(char32_t code) {
  if (code >= U'A' && code <= U'Z') return code + 0x20;
  if (code >= 0xC0 && code <= 0xDE && code != 0xD7) return code + 0x20;
  const bool evenUpper = (code >= 0x100 && code <= 0x137) || (code >= 0x14A && code <= 0x177);
  if (evenUpper && code % 2 == 0) return code + 1;
  return code;
}

bool IsSyllable(char32_t code) {
  return code >= 0xAC00 && code <= 0xD7A3;
}
bool IsLetter(char32_t code) {
  return code >= 0x3131 && code <= 0x318E;
}

std::optional<int> ParseId(std::string_view digits) {
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
  int id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

std::string Word(int id) {
  return fmt::format("WORD_{}", id);
}

void ReadWord(const pugi::xml_node& node, WordList& list) {
  const std::string_view name = node.name();
  const auto id =
      name.starts_with(kWordPrefix) ? ParseId(name.substr(kWordPrefix.size())) : std::nullopt;
  if (!id) {
    list._problems.push_back(fmt::format("<{}> is not named WORD_<id>", name));
    return;
  }
  if (*id > kLastWordId) {
    list._problems.push_back(fmt::format("{}: beyond the last word id {}", name, kLastWordId));
  }
  const auto english = node.attribute("English");
  const auto japanese = node.attribute("Japanese");
  if (!english || !japanese) {
    list._problems.push_back(fmt::format("{}: lacks the English or the Japanese attribute", name));
  }
  const bool added = list._words.emplace(*id, WordTexts{english.value(), japanese.value()}).second;
  if (!added) list._problems.push_back(fmt::format("{}: appears twice", name));
}

}  // namespace

WordList ReadWordList(const std::string& text) {
  WordList list;
  if (!text.starts_with("<?xml")) {
    list._problems.push_back("the document does not begin with the XML declaration");
  }
  pugi::xml_document document;
  const auto result = document.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
  if (!result) {
    list._problems.push_back(
        fmt::format("not well-formed at byte {}: {}", result.offset, result.description()));
    return list;
  }
  const auto rows = document.document_element();
  if (std::string_view(rows.name()) != "rows") {
    list._problems.push_back(fmt::format("the root element is <{}>, not <rows>", rows.name()));
    return list;
  }
  for (const auto& node : rows.children()) {
    if (node.type() == pugi::node_element) ReadWord(node, list);
  }
  for (int id = 0; id <= kLastWordId; ++id) {
    if (!list._words.contains(id)) list._problems.push_back(Word(id) + ": missing");
  }
  return list;
}

std::map<int, Reading> ReadReadings(const std::string& text) {
  std::map<int, Reading> readings;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.starts_with("#")) continue;
    const auto first = line.find('\t');
    const auto second = line.find('\t', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const auto id = ParseId(std::string_view(line).substr(0, first));
    if (!id) continue;
    readings[*id] = {line.substr(first + 1, second - first - 1), line.substr(second + 1)};
  }
  return readings;
}

std::vector<int> CandidateIds(int key, int lastId) {
  // The neighbourhood stays among the words answered the same way as the question.
  const bool meanings = key >= kSuffixFromId;
  const int first = meanings ? kSuffixFromId : 0;
  const int last = meanings ? lastId : std::min(lastId, kSuffixFromId - 1);
  if (key == first || key == first + 1) return {key, key + 1, key + 2, key + 3};
  if (key == last) return {key, key - 1, key - 2, key - 3};
  return {key, key - 1, key - 2, key + 1};
}

std::string FoldForCompare(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  const auto codes = Decode(text);
  if (!codes) return std::string(text);
  std::string folded;
  for (const char32_t code : *codes) AppendUtf8(folded, LowerLatin(code));
  return folded;
}

std::string WordPart(const std::string& japanese) {
  return japanese.substr(0, japanese.find('['));
}

std::vector<std::string> LetterProblems(const WordList& list) {
  std::vector<std::string> problems;
  for (int id = 0; id < kLettersEnd; ++id) {
    const auto word = list._words.find(id);
    if (word == list._words.end()) continue;
    const auto& [letter, romanization] = kChart[id];
    if (word->second._japanese != letter || word->second._english != romanization) {
      problems.push_back(fmt::format("{}: \"{}\" = \"{}\", the chart has \"{}\" = \"{}\"", Word(id),
                                     word->second._japanese, word->second._english, letter,
                                     romanization));
    }
  }
  return problems;
}

std::vector<std::string> SuffixProblems(const WordList& list,
                                        const std::map<int, Reading>& readings) {
  std::vector<std::string> problems;
  for (const auto& [id, texts] : list._words) {
    const auto reading = readings.find(id);
    if (reading == readings.end()) {
      problems.push_back(Word(id) + ": not in the readings table");
      continue;
    }
    const auto& [korean, romanization] = reading->second;
    const std::string expected = id >= kSuffixFromId ? korean + "[" + romanization + "]" : korean;
    if (texts._japanese != expected) {
      problems.push_back(fmt::format("{}: \"{}\", the romanizer gives \"{}\"", Word(id),
                                     texts._japanese, expected));
    }
    // Below the letters' ids and the meanings' ids the answer is the romanization itself.
    if (id >= kLettersEnd && id < kSuffixFromId && texts._english != romanization) {
      problems.push_back(fmt::format("{}: answered \"{}\", the romanizer gives \"{}\"", Word(id),
                                     texts._english, romanization));
    }
  }
  return problems;
}

std::vector<std::string> CandidateProblems(const WordList& list) {
  std::vector<std::string> problems;
  for (int key = 0; key <= kLastWordId; ++key) {
    std::set<std::string> shown;
    std::string texts;
    for (const int id : CandidateIds(key, kLastWordId)) {
      const auto word = list._words.find(id);
      const std::string english = word == list._words.end() ? "" : word->second._english;
      shown.insert(FoldForCompare(english.substr(0, english.find('['))));
      texts += fmt::format(" \"{}\"", english);
    }
    if (shown.size() != 4) {
      problems.push_back(
          fmt::format("{}: the four answers are not all different:{}", Word(key), texts));
    }
  }
  return problems;
}

std::vector<std::string> TextProblems(const WordList& list) {
  std::vector<std::string> problems;
  for (const auto& [id, texts] : list._words) {
    const auto english = Decode(texts._english);
    if (!english || english->empty() || english->size() > kMaxEnglishLength) {
      problems.push_back(fmt::format("{}: the English \"{}\" is empty, too long or not UTF-8",
                                     Word(id), texts._english));
    }
    if (texts._english.find('[') != std::string::npos) {
      problems.push_back(
          fmt::format("{}: the English \"{}\" holds a \"[\"", Word(id), texts._english));
    }
    const auto korean = Decode(WordPart(texts._japanese));
    const bool letters = id < kLettersEnd;
    const bool hangul = korean && !korean->empty() &&
                        (letters ? korean->size() == 1 && IsLetter(korean->front())
                                 : std::ranges::all_of(*korean, IsSyllable));
    if (!hangul) {
      problems.push_back(fmt::format("{}: the Korean \"{}\" is not {}", Word(id), texts._japanese,
                                     letters ? "one Hangul letter" : "Hangul syllables only"));
    }
  }
  return problems;
}

std::vector<std::string> DuplicateProblems(const WordList& list) {
  std::vector<std::string> problems;
  std::map<std::string, int> korean;
  std::map<std::string, int> english;
  for (const auto& [id, texts] : list._words) {
    const auto [seen, added] = korean.emplace(WordPart(texts._japanese), id);
    if (!added) {
      problems.push_back(fmt::format("{}: the Korean \"{}\" is also {}", Word(id), seen->first,
                                     Word(seen->second)));
    }
    if (id >= kCardWordsEnd) continue;
    // The card game pairs a Korean card with the English card of the same id: two equal
    // English cards would look like a pair and not match.
    const auto [same, fresh] = english.emplace(FoldForCompare(texts._english), id);
    if (!fresh) {
      problems.push_back(fmt::format("{}: the English \"{}\" is also {}", Word(id), texts._english,
                                     Word(same->second)));
    }
  }
  return problems;
}

}  // namespace qm::content_test
