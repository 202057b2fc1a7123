/*
 * Turns the keys marked as backed up into an XML text, and such a text back into a list of pending
 * writes. Write walks the key table and builds each line through FormatLetter, ValueText and
 * DataLine, with names and values passing through EscapeAttribute. Read parses the text, compares
 * the application id, then judges the Data elements in order. It stores nothing itself: the caller
 * gets a Reading, whose writes are empty unless the verdict is Accepted.
 */
#include "game/core/SaveDocument.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <optional>
#include <variant>

#include "engine/core/NumberText.h"

namespace qm {

std::string SaveDocument::Write(std::string_view appId, std::string_view saveDate) {
  std::string text;
  text += kDeclarationLine;
  text += '\n';
  text += kRowsLine;
  text += '\n';
  text += HeaderLine(appId, saveDate);
  text += '\n';
  for (const keys::KeyInfo& key : keys::KeyTable()) {
    if (!key._backedUp) continue;
    // The letter comes from the table's type and the text from the stored value, so the two must
    // agree: a text such as "abc" under the letter i would make Read refuse the whole document.
    text += DataLine(key._name, FormatLetter(key._type), ValueText(keys::StoredValue(key)));
    text += '\n';
  }
  text += kEndLine;
  return text;
}

size_t SaveDocument::CarriedKeyCount() {
  size_t carried = 0;
  for (const keys::KeyInfo& key : keys::KeyTable()) carried += key._backedUp ? 1 : 0;
  return carried;
}

char SaveDocument::FormatLetter(keys::Type type) {
  switch (type) {
    case keys::Type::Int:
      return 'i';
    case keys::Type::Float:
      return 'f';
    case keys::Type::String:
      return 's';
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return 's';
}

std::string SaveDocument::ValueText(const keys::Value& value) {
  if (const int* i = std::get_if<int>(&value)) return fmt::format("{}", *i);
  if (const float* f = std::get_if<float>(&value)) return fmt::format("{}", *f);
  // Throws if the variant holds something other than a string, so a new alternative in keys::Value
  // needs its own branch above.
  return std::get<std::string>(value);
}

std::string SaveDocument::EscapeAttribute(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\'':
        // HeaderLine and DataLine quote their attributes with this character, so an unescaped one
        // would end the value early.
        out += "&apos;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // A line break or tab written as it is would read back as a blank (attribute values
        // are normalised); as a reference it reads back as itself.
        if (static_cast<unsigned char>(c) < 0x20) {
          // The unsigned cast in the test matters where char is signed: bytes of a UTF-8 letter
          // would be negative there and be taken for control characters. A tab gets the number 9,
          // a line feed 10.
          out += fmt::format("&#{};", static_cast<int>(c));
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string SaveDocument::HeaderLine(std::string_view appId, std::string_view saveDate) {
  return fmt::format("<Header AppId='{}' SaveDate='{}' />", EscapeAttribute(appId),
                     EscapeAttribute(saveDate));
}

std::string SaveDocument::DataLine(std::string_view name, char format, std::string_view valueText) {
  // The format letter goes in unescaped, so it has to be a plain character like those FormatLetter
  // returns.
  return fmt::format("<Data Name='{}' Value='{}' Format='{}' />", EscapeAttribute(name),
                     EscapeAttribute(valueText), format);
}

namespace {

using Reading = SaveDocument::Reading;

// The value of a text in a format; nullopt when it does not parse in it (or the letter is
// none of the three).
std::optional<keys::Value> Parse(std::string_view text, std::string_view format) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (format == "i") {
    int value = 0;
    const auto [at, error] = std::from_chars(begin, end, value);
    // The whole text must be consumed: "12x" stops at the x and is refused, as are "+5" and a
    // leading blank, which from_chars does not accept. 2147483648 fails with a range error instead
    // of wrapping.
    if (error != std::errc() || at != end || text.empty()) return std::nullopt;
    return value;
  }
  if (format == "f") {
    const std::optional<float> value = eng::ParseFiniteFloat(text);
    if (!value) return std::nullopt;
    return *value;
  }
  // An empty text is a valid string value, unlike in the number formats.
  if (format == "s") return std::string(text);
  return std::nullopt;
}

// A text of the document as a log line shows it: on one line, and cut when long.
std::string Shown(std::string_view text) {
  constexpr size_t kLongest = 40;
  std::string out;
  for (const char c : text.substr(0, kLongest)) {
    out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  }
  if (text.size() > kLongest) out += "...";
  return out;
}

// Takes the reading by value and hands it back without its writes, so that elements accepted
// before the bad one cannot be applied. Header attributes and skip notes stay.
Reading Refused(Reading reading, Reading::Verdict verdict, std::string problem) {
  reading.verdict = verdict;
  reading.problem = std::move(problem);
  reading.writes.clear();
  return reading;
}

}  // namespace

SaveDocument::Reading SaveDocument::Read(std::string_view text, std::string_view appId) {
  Reading reading;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
  if (!parsed) {
    return Refused(std::move(reading), Reading::Verdict::NotXml,
                   fmt::format("not an XML document: {} at byte {}", parsed.description(),
                               parsed.offset));
  }
  // A missing rows element gives a null node, whose loops run zero times; the application id then
  // stays empty.
  const pugi::xml_node rows = doc.child("rows");
  for (const pugi::xml_node header : rows.children("Header")) {
    reading.appId = header.attribute("AppId").value();
    reading.saveDate = header.attribute("SaveDate").value();
  }
  if (reading.appId != appId) {
    return Refused(std::move(reading), Reading::Verdict::OtherGame,
                   fmt::format("the document is of the application '{}'", Shown(reading.appId)));
  }
  int index = 0;
  for (const pugi::xml_node data : rows.children("Data")) {
    // Counts from 1 and includes skipped elements, so the number in a log line matches the
    // element's place in the document.
    ++index;
    const pugi::xml_attribute name = data.attribute("Name");
    const pugi::xml_attribute value = data.attribute("Value");
    const pugi::xml_attribute format = data.attribute("Format");
    // Tests for presence, not content: an empty Value still passes here, as an empty stored string
    // needs.
    if (!name || !value || !format) {
      return Refused(std::move(reading), Reading::Verdict::Malformed,
                     fmt::format("Data element {} lacks its Name, Value or Format", index));
    }
    const std::string_view letter = format.value();
    if (letter != "i" && letter != "s" && letter != "f") {
      reading.skipped.push_back(
          fmt::format("Data element {} ('{}') has the format '{}'", index, Shown(name.value()),
                      Shown(letter)));
      continue;
    }
    // Parsing comes before the key lookup, so a bad number refuses the document even under a name
    // that would only have been skipped.
    std::optional<keys::Value> parsedValue = Parse(value.value(), letter);
    if (!parsedValue) {
      return Refused(std::move(reading), Reading::Verdict::Malformed,
                     fmt::format("Data element {} ('{}'): '{}' is not a value of format '{}'",
                                 index, Shown(name.value()), Shown(value.value()), letter));
    }
    const keys::KeyInfo* key = keys::FindKey(name.value());
    if (!key || !key->_backedUp) {
      reading.skipped.push_back(fmt::format(
          "Data element {}: '{}' is not a key of the save document", index, Shown(name.value())));
      continue;
    }
    if (letter[0] != FormatLetter(key->_type)) {
      reading.skipped.push_back(fmt::format("Data element {}: '{}' has the format '{}', not '{}'",
                                            index, name.value(), letter,
                                            FormatLetter(key->_type)));
      continue;
    }
    // A name that occurs twice gives two writes, kept in document order.
    reading.writes.push_back({key, std::move(*parsedValue)});
  }
  reading.verdict = Reading::Verdict::Accepted;
  return reading;
}

}  // namespace qm
