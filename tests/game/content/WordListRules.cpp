/*
 * Parses the word list and the readings table into maps keyed by word id, then checks them with
 * separate rules that return one line per problem, an empty result meaning that the rule holds.
 * The readers note faults in the document and keep what they could read, so the rules must cope
 * with absent ids. CandidateIds decides which four words a question shows, and both the answer
 * check and the sense check build on it. Texts are compared through WordPart, which drops the
 * pronunciation suffix, and FoldForCompare, which evens out case and outer blanks. The rules share
 * no state beyond constant tables and can run in any order.
 */
#include "tests/game/content/WordListRules.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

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
    // char may be signed, and a negative value would spoil the shifts below.
    const auto lead = static_cast<unsigned char>(text[i]);
    // The top bits of the first byte give the length: 110 means two bytes, 1110 three and 11110
    // four. A continuation byte in this place matches none of them and gives 0.
    const int length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
    // Checked before the inner loop, so that loop cannot read past the end when a sequence is cut
    // off.
    if (length == 0 || i + length > text.size()) return std::nullopt;
    // Keeps the payload bits of the first byte. For three bytes the mask is 0x7F >> 3 = 0x0F, so
    // ㄱ, stored as E3 84 B1, starts with 3, becomes 0xC4 and ends as 0x3131.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      // Continuation bytes begin with the bits 10; their lower six bits are payload.
      if ((next >> 6) != 2) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    result.push_back(code);
    i += length;
  }
  return result;
}

// The reverse of Decode, picking the shortest form that holds the code. For ŏ, 0x14F, the upper
// bits give 0xC5 and the lower six give 0x8F.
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
  // In this range of Latin-1 the lower case lies 0x20 higher, so Ë at 0xCB becomes ë at 0xEB. 0xD7
  // is the multiplication sign and has no case.
  if (code >= 0xC0 && code <= 0xDE && code != 0xD7) return code + 0x20;
  // In these two ranges the capital has the even code and its small letter the next odd one: Ŏ at
  // 0x14E becomes ŏ at 0x14F. The gap between them is left out because the parity is the other way
  // round there.
  const bool evenUpper = (code >= 0x100 && code <= 0x137) || (code >= 0x14A && code <= 0x177);
  if (evenUpper && code % 2 == 0) return code + 1;
  return code;
}

// The block of precomposed syllables. Single letters lie outside it and are tested by IsLetter.
bool IsSyllable(char32_t code) {
  return code >= 0xAC00 && code <= 0xD7A3;
}
// The compatibility letters, the form the chart above uses. The separate block of conjoining
// letters does not count.
bool IsLetter(char32_t code) {
  return code >= 0x3131 && code <= 0x318E;
}

// Hangul syllables, in words that one space apart: "안녕히 가세요".
bool HangulWords(const std::u32string& text) {
  // An empty text passes this loop, so the caller has to test for that itself.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsSyllable(text[i])) continue;
    // A space needs a syllable on both sides, which rules out leading, trailing and doubled spaces
    // in one condition.
    const bool between = i > 0 && i + 1 < text.size() && IsSyllable(text[i - 1]) &&
                         IsSyllable(text[i + 1]);
    if (text[i] != U' ' || !between) return false;
  }
  return true;
}

// A meaning that names its sense: a text, a space and a bracketed qualifier at its end.
bool NamesItsSense(std::string_view english) {
  // Searches from the end, so an earlier bracket in the meaning does no harm. The size test asks
  // for something between the brackets: "one (Sino-Korean)" has 17 characters against 3 + 3 and
  // passes, "work ()" has 7 against 4 + 3 and fails.
  const auto open = english.rfind(" (");
  return open != std::string_view::npos && open > 0 && english.ends_with(")") &&
         english.size() > open + 3;
}

std::optional<int> ParseId(std::string_view digits) {
  // A leading zero is refused so that an id has one spelling; otherwise WORD_07 and WORD_7 would
  // be the same word. "0" itself is allowed.
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
  int id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // from_chars stops quietly at the first character that is no digit, so the end must be compared
  // to refuse "7a". A number too large for int sets the error.
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

std::string Word(int id) {
  return fmt::format("WORD_{}", id);
}

// Notes what is wrong with an element but still stores its texts once the id can be read. Such an
// entry is therefore not reported as missing a second time, and the rules see it.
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
  // Reported here because pugixml gives an empty string for an absent attribute, and the entry is
  // stored with that.
  if (!english || !japanese) {
    list._problems.push_back(fmt::format("{}: lacks the English or the Japanese attribute", name));
  }
  // emplace leaves an existing entry alone, so with a repeated id the first texts stay and the
  // later ones are dropped.
  const bool added = list._words.emplace(*id, WordTexts{english.value(), japanese.value()}).second;
  if (!added) list._problems.push_back(fmt::format("{}: appears twice", name));
}

}  // namespace

WordList ReadWordList(const std::string& text) {
  WordList list;
  // Looked up in the raw text, since the parser also accepts a document without a declaration.
  if (!text.starts_with("<?xml")) {
    list._problems.push_back("the document does not begin with the XML declaration");
  }
  pugi::xml_document document;
  const auto result = document.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
  // Returns at once with no words, so a broken document gives this one reason and not a "missing"
  // line for every id as well.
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
    // Only elements can be words; other kinds of node under the root are passed over.
    if (node.type() == pugi::node_element) ReadWord(node, list);
  }
  // Runs after all elements are read, because they may stand in any order.
  for (int id = 0; id <= kLastWordId; ++id) {
    if (!list._words.contains(id)) list._problems.push_back(Word(id) + ": missing");
  }
  return list;
}

// Expects an id, a Korean text and a romanization separated by tabs. Lines in another form are
// skipped without a message; a word whose line was skipped is reported later by SuffixProblems as
// not in the table.
std::map<int, Reading> ReadReadings(const std::string& text) {
  std::map<int, Reading> readings;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.starts_with("#")) continue;
    const auto first = line.find('\t');
    // Without a first tab, first + 1 wraps round to 0 and this search finds nothing either, so
    // testing both afterwards is enough.
    const auto second = line.find('\t', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const auto id = ParseId(std::string_view(line).substr(0, first));
    if (!id) continue;
    // In "5\tA\tB" the tabs are at 1 and 3, which gives "A" and "B". The last field takes the rest
    // of the line. A repeated id replaces the earlier reading, unlike in ReadWordList.
    readings[*id] = {line.substr(first + 1, second - first - 1), line.substr(second + 1)};
  }
  return readings;
}

// Returns the key first and then its three wrong answers. The key's group must hold at least five
// ids, since the second one already reaches three further up: 141 gives 141, 142, 143 and 144.
std::vector<int> CandidateIds(int key, int lastId) {
  // The neighbourhood stays among the words answered the same way as the question.
  const bool meanings = key >= kSuffixFromId;
  const int first = meanings ? kSuffixFromId : 0;
  // Words below kSuffixFromId stop one id short of it, so question 139 is the last of its group
  // and counts down.
  const int last = meanings ? lastId : std::min(lastId, kSuffixFromId - 1);
  if (key == first || key == first + 1) return {key, key + 1, key + 2, key + 3};
  if (key == last) return {key, key - 1, key - 2, key - 3};
  // The usual case, two ids below and one above. The two tests before it have taken the keys for
  // which one of these would leave the group.
  return {key, key - 1, key - 2, key + 1};
}

std::string FoldForCompare(std::string_view text) {
  // Trims ASCII blanks at the ends. Blanks inside the text stay and still make two texts differ.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  const auto codes = Decode(text);
  // Malformed UTF-8 cannot be folded, so the trimmed bytes are compared as they are. TextProblems
  // reports such a meaning.
  if (!codes) return std::string(text);
  std::string folded;
  for (const char32_t code : *codes) AppendUtf8(folded, LowerLatin(code));
  return folded;
}

// Without a bracket find returns npos, and substr then gives the whole text.
std::string WordPart(const std::string& japanese) {
  return japanese.substr(0, japanese.find('['));
}

std::vector<std::string> LetterProblems(const WordList& list) {
  std::vector<std::string> problems;
  for (int id = 0; id < kLettersEnd; ++id) {
    const auto word = list._words.find(id);
    // ReadWordList has already reported an absent id.
    if (word == list._words.end()) continue;
    const auto& [letter, romanization] = kChart[id];
    // Compares both texts exactly, without folding, so a capital or a stray blank counts as a
    // difference.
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
  // Goes by the words in the list, so a reading for an id that the list does not hold is not
  // reported.
  for (const auto& [id, texts] : list._words) {
    const auto reading = readings.find(id);
    if (reading == readings.end()) {
      problems.push_back(Word(id) + ": not in the readings table");
      continue;
    }
    const auto& [korean, romanization] = reading->second;
    // From kSuffixFromId on, the Korean carries its romanization in brackets, as in "엄마[ŏmma]".
    // Below that it must stand bare, so a suffix there is a fault too.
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
    // A set keeps equal answers once, so fewer than four entries means that two answers look the
    // same.
    std::set<std::string> shown;
    std::string texts;
    for (const int id : CandidateIds(key, kLastWordId)) {
      const auto word = list._words.find(id);
      // An absent word counts as an empty answer, so two absent words in one question are also
      // reported as equal.
      const std::string english = word == list._words.end() ? "" : word->second._english;
      // Compares what is left after cutting a bracketed suffix and folding. If 9 were answered
      // "ch" like 8, question 8 would show 8, 7, 6 and 9 and hold three different answers.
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
    // Length is counted in code points and not bytes, so ŏ counts as one character although it
    // takes two bytes.
    if (!english || english->empty() || english->size() > kMaxEnglishLength) {
      problems.push_back(fmt::format("{}: the English \"{}\" is empty, too long or not UTF-8",
                                     Word(id), texts._english));
    }
    // CandidateProblems cuts an answer at "[", so a meaning containing one would be compared by
    // its first part alone.
    if (texts._english.find('[') != std::string::npos) {
      problems.push_back(
          fmt::format("{}: the English \"{}\" holds a \"[\"", Word(id), texts._english));
    }
    const auto korean = Decode(WordPart(texts._japanese));
    const bool letters = id < kLettersEnd;
    // Letters must be one single code point from the letter block, other words one or more
    // syllables. The test for empty comes first because front() needs a character and HangulWords
    // accepts an empty text.
    const bool hangul = korean && !korean->empty() &&
                        (letters ? korean->size() == 1 && IsLetter(korean->front())
                                 : HangulWords(*korean));
    if (!hangul) {
      problems.push_back(fmt::format("{}: the Korean \"{}\" is not {}", Word(id), texts._japanese,
                                     letters ? "one Hangul letter"
                                             : "Hangul words with one space between them"));
    }
  }
  return problems;
}

std::vector<std::string> DuplicateProblems(const WordList& list) {
  std::vector<std::string> problems;
  // Collects the ids of each bare Korean word, so two entries that differ in their suffix still
  // count as one spelling.
  std::map<std::string, std::vector<int>> korean;
  std::map<std::string, int> english;
  for (const auto& [id, texts] : list._words) {
    // The map runs in rising id order, so the front of the list is the lowest id with this
    // spelling and id - first below is positive.
    std::vector<int>& entries = korean[WordPart(texts._japanese)];
    entries.push_back(id);
    if (entries.size() > 1) {
      // Two senses of one spelling, kept apart so that they never meet in one question and
      // never lie on one card board, each answer saying which sense it is.
      const int first = entries.front();
      const std::string& text = list._words.at(first)._english;
      // Gathers every broken condition for one message. If none is broken, the pair is allowed and
      // nothing is reported.
      std::vector<std::string> why;
      if (entries.size() > 2) why.push_back("a third time");
      // With a distance of 10, ids 205 and 214 are 9 apart and too close.
      if (id - first < kHomonymDistance) {
        why.push_back(fmt::format("fewer than {} ids away", kHomonymDistance));
      }
      // The first id is lower than this one, so testing the later id covers both.
      if (id < kCardWordsEnd) why.push_back("both are card words");
      for (const int entry : {first, id}) {
        const std::string& meaning = list._words.at(entry)._english;
        // Only words answered by a meaning can name a sense; below kSuffixFromId the answer is a
        // letter's or syllable's romanization.
        if (entry >= kSuffixFromId && !NamesItsSense(meaning)) {
          why.push_back(fmt::format("\"{}\" names no sense in brackets", meaning));
        }
      }
      if (first >= kSuffixFromId && FoldForCompare(text) == FoldForCompare(texts._english)) {
        why.push_back("with the same meaning");
      }
      if (!why.empty()) {
        problems.push_back(fmt::format("{}: the Korean \"{}\" is also {}: {}", Word(id),
                                       WordPart(texts._japanese),
                                       Word(first), fmt::join(why, ", ")));
      }
    }
    // The rule on English texts covers card words alone. It stands after the Korean check, which
    // applies to all ids.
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

// Pairs of bare Korean words that must not meet in one question. The order within a pair does not
// matter, because SenseClashProblems tries both. Words are matched by exact spelling, so a word
// respelled in the list has to be respelled here or its pairs stop matching.
std::vector<SenseClash> KnownSenseClashes() {
  return {
      // Glossed apart and kept apart: each meaning would also fit the other word.
      {"편지", "문자"}, {"요리하다", "끓이다"}, {"요리하다", "굽다"}, {"식사", "점심"},
      {"작다", "적다"}, {"조금", "적다"}, {"아프다", "다치다"}, {"끄다", "잠그다"},
      {"닫다", "잠그다"}, {"그릇", "접시"}, {"그릇", "반찬"}, {"어느", "무슨"}, {"무엇", "무슨"},
      {"무엇", "어느"},
      // One thing, two words: formal and familiar, a word and its kind, noun and verb.
      {"어머니", "엄마"}, {"아버지", "아빠"}, {"차", "녹차"}, {"차", "자동차"}, {"전화", "휴대폰"},
      {"전화", "전화하다"}, {"물고기", "생선"}, {"아기", "어린이"}, {"노래", "음악"},
      {"길", "거리"}, {"도시", "동네"}, {"동네", "이웃"}, {"역", "정류장"}, {"나라", "외국"},
      {"교실", "수업"}, {"머리", "머리카락"}, {"흐리다", "구름"}, {"건강", "건강하다"},
      {"깨끗하다", "청소하다"}, {"돈", "거스름돈"}, {"바꾸다", "거스름돈"}, {"일", "일하다"},
      // Near in sense: a learner could defend either answer.
      {"이다", "있다"}, {"많다", "많이"}, {"아주", "정말"}, {"빨리", "빠르다"}, {"좋다", "괜찮다"},
      {"좋다", "잘"}, {"아름답다", "예쁘다"}, {"지다", "잃어버리다"}, {"덥다", "뜨겁다"},
      {"춥다", "차갑다"}, {"오전", "아침"}, {"오후", "낮"}, {"시", "시간"}, {"시", "시계"},
      // Pointing words that are also pronouns or numbers.
      {"그", "그것"}, {"저", "저기"}, {"저", "그것"}, {"이", "이것"},
      // Native and Sino-Korean numbers of one value.
      {"하나", "일"}, {"둘", "이"}, {"셋", "삼"}, {"넷", "사"}, {"다섯", "오"}, {"여섯", "육"},
      {"일곱", "칠"}, {"여덟", "팔"}, {"아홉", "구"}, {"열", "십"},
  };
}

std::vector<std::string> SenseClashProblems(const WordList& list,
                                            const std::vector<SenseClash>& clashes) {
  std::vector<std::string> problems;
  const auto korean = [&](int id) {
    const auto word = list._words.find(id);
    // An absent word gives an empty text, which equals no entry in the table of known clashes.
    return word == list._words.end() ? std::string() : WordPart(word->second._japanese);
  };
  for (int key = 0; key <= kLastWordId; ++key) {
    const std::vector<int> shown = CandidateIds(key, kLastWordId);
    // Starts at the second id because the first is the question's own word.
    for (auto other = shown.begin() + 1; other != shown.end(); ++other) {
      const std::string a = korean(key), b = korean(*other);
      for (const SenseClash& clash : clashes) {
        // Every key is tried because showing is not mutual: question 300 shows 298, but question
        // 298 shows 297, 296 and 299.
        if ((a == clash._a && b == clash._b) || (a == clash._b && b == clash._a)) {
          problems.push_back(fmt::format("{}: \"{}\" is asked with {} \"{}\" as a wrong answer",
                                         Word(key), a, Word(*other), b));
        }
      }
    }
  }
  return problems;
}

std::optional<long long> DocumentVersion(const std::string& text) {
  pugi::xml_document document;
  if (!document.load_buffer(text.data(), text.size())) return std::nullopt;
  const std::string_view value = document.document_element().attribute("Version").value();
  // An absent attribute reads as an empty string. Ten characters are enough for 2147483647 and few
  // enough that long long cannot overflow.
  if (value.empty() || value.size() > 10) return std::nullopt;
  long long version = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), version);
  // Refuses text after the digits, as in "3a", and negative numbers. A value above the 32-bit
  // range is returned for the caller to judge.
  if (error != std::errc{} || end != value.data() + value.size() || version < 0) {
    return std::nullopt;
  }
  return version;
}

}  // namespace qm::content_test
