#pragma once
// The save document's text: the lines the writer puts together and the reader that checks a
// whole document before anything of it is written. The web backup and the cloud save both
// carry it.
//
//   <?xml version='1.0' encoding='utf-8'?>
//   <rows>
//   <Header AppId='com.example.quillmoor' SaveDate='2024-05-10' />
//   <Data Name='Stage_0' Value='3' Format='i' />       one line per key the document carries
//   ...
//   </rows>                                             no line feed after the last line
//
// Attribute values are XML-escaped, so any stored text reads back as it was written.
//
// The reader accepts a document when it is XML, its last Header names this game, and every
// Data element has its Name, Value and Format with a Value that parses in that format ("i":
// a decimal 32-bit integer, "f": a finite float, "s": any text). It takes from it only keys
// the writer writes, each in the writer's format: an element naming another key, or with
// another format letter, is skipped (and said in the reading's notes). One malformed element
// rejects the whole document.
#include <string>
#include <string_view>
#include <vector>

#include "game/core/PlayerKeys.h"

namespace qm {

class SaveDocument {
 public:
  static constexpr std::string_view kDeclarationLine = "<?xml version='1.0' encoding='utf-8'?>";
  static constexpr std::string_view kRowsLine = "<rows>";
  static constexpr std::string_view kEndLine = "</rows>";

  // "i", "s" or "f" for a key of that type.
  static char FormatLetter(keys::Type type);
  // The text of a value in its format: integers in plain decimal, floats in the shortest
  // decimal form that reads back the same, strings as they are.
  static std::string ValueText(const keys::Value& value);
  // The header line and one data line (without line feeds).
  static std::string HeaderLine(std::string_view appId, std::string_view saveDate);
  static std::string DataLine(std::string_view name, char format, std::string_view valueText);
  // The text with &, <, >, ' and " and the control characters written as references.
  static std::string EscapeAttribute(std::string_view text);

  // The whole document for the current store contents: every key the table marks as carried,
  // in the table's order, under a header naming `appId` and `saveDate` ("yyyy-MM-dd").
  static std::string Write(std::string_view appId, std::string_view saveDate);
  // How many data lines Write puts in (the keys the table marks as carried).
  static size_t CarriedKeyCount();

  struct Reading {
    enum class Verdict {
      Accepted,
      NotXml,     // not a well-formed XML document
      OtherGame,  // no header, or one of another application
      Malformed,  // a Data element without its attributes, or a value that does not parse
    };
    Verdict verdict = Verdict::NotXml;
    std::string problem;  // why it was refused, for the log
    // The last header's attributes (empty when absent).
    std::string appId, saveDate;
    // What an accepted document writes, in document order.
    std::vector<keys::KeyWrite> writes;
    // One line per element that was skipped, for the log.
    std::vector<std::string> skipped;

    bool Accepted() const { return verdict == Verdict::Accepted; }
  };
  // Reads and checks a whole document for the application `appId`.
  static Reading Read(std::string_view text, std::string_view appId);
};

}  // namespace qm
