/*
 * Turns script text into a list of typed commands, or into the number and description of the first
 * bad line. Parse splits the text into lines and gives each one that holds a command to ParseLine,
 * which looks its head up in a table; the Shape found there picks the reader for the arguments.
 * Readers take words from a shared Cursor, fill in the Command and return an error phrase on
 * failure. ParseLine puts the command's name in front of that phrase and Parse adds the line
 * number. The commands reach the Script only once every line has parsed.
 */
#include "app/Script.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

#include "engine/core/NumberText.h"

namespace qm {
namespace {

using Kind = Script::Kind;
using Command = Script::Command;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Walks one line word by word.
class Cursor {
 public:
  // Holds a view, not a copy: the words handed out point into the caller's line and stay valid
  // only as long as that text does.
  explicit Cursor(std::string_view line) : _rest(line) {}

  // The next blank-separated word; empty at the end of the line.
  std::string_view Word() {
    SkipBlanks();
    size_t end = 0;
    while (end < _rest.size() && !IsBlank(_rest[end])) ++end;
    std::string_view word = _rest.substr(0, end);
    _rest.remove_prefix(end);
    return word;
  }
  // Everything after the blanks that follow the last word, as written.
  std::string_view Rest() {
    // Blanks before the text are dropped but those at its end are kept, so a TEXT argument can end
    // in spaces.
    SkipBlanks();
    std::string_view rest = _rest;
    _rest = {};
    return rest;
  }
  // The rest without its trailing blanks (names, numbers).
  std::string_view TrimmedRest() {
    std::string_view rest = Rest();
    while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
    return rest;
  }
  bool AtEnd() {
    SkipBlanks();
    return _rest.empty();
  }

 private:
  void SkipBlanks() {
    while (!_rest.empty() && IsBlank(_rest.front())) _rest.remove_prefix(1);
  }
  std::string_view _rest;
};

std::optional<double> ToDouble(std::string_view word) {
  // Drops a leading plus, so "+60" is parsed as "60"; a minus is left for the parser.
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  return eng::ParseFiniteDouble(word);
}

// The whole word must be a number in T's range. "12x" stops at the x and is refused, an overflow
// sets ec, and "+5" fails because from_chars takes no plus sign.
template <class T>
std::optional<T> ToInteger(std::string_view word) {
  T v = 0;
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (word.empty() || ec != std::errc() || ptr != word.data() + word.size()) return std::nullopt;
  return v;
}

// Undoes Script::Escape in one pass from left to right. A doubled backslash is used up as a pair,
// so two backslashes followed by n give a backslash and the letter n, not a line break.
std::optional<std::string> Decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A lone backslash at the end has nothing to escape; the test also keeps the read of the next
    // character inside the text.
    if (i + 1 == text.size()) return std::nullopt;
    const char next = text[++i];
    if (next == 'n') {
      out += '\n';
    } else if (next == '\\') {
      out += '\\';
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// How a command's arguments are laid out. Commands with the same layout share one reader, chosen
// in ReadArguments.
enum class Shape {
  Seconds,      // wait S
  Count,        // frames N
  NameTimeout,  // until scene|active NAME [T]
  NameText,     // NAME TEXT
  Name,         // NAME (rest of the line)
  NameCount,    // expect count NAME N
  NamePos,      // expect pos NAME X Y
  Text,         // expect log TEXT
  KeyValue,     // expect pref KEY VALUE
  SetPref,      // set pref KEY TYPE VALUE
  ClockShift,   // clock +S
};

struct Form {
  std::string_view head;
  Kind kind;
  Shape shape;
};

// Two-word heads are written with one space because ParseLine joins the words that way, however
// many blanks the script has between them. The first word of such a head must also be listed in
// TakesSecondWord, or the entry is never found. The "key" command is not here; ParseLine handles
// it before the lookup.
constexpr Form kForms[] = {
    {"wait", Kind::Wait, Shape::Seconds},
    {"frames", Kind::Frames, Shape::Count},
    {"until scene", Kind::UntilScene, Shape::NameTimeout},
    {"until active", Kind::UntilActive, Shape::NameTimeout},
    {"until text", Kind::UntilText, Shape::NameText},
    {"until shown", Kind::UntilShown, Shape::Name},
    {"click", Kind::Click, Shape::Name},
    {"tap", Kind::Tap, Shape::Name},
    {"press", Kind::Press, Shape::Name},
    {"type", Kind::Type, Shape::NameText},
    {"set pref", Kind::SetPref, Shape::SetPref},
    {"clock", Kind::Clock, Shape::ClockShift},
    {"expect scene", Kind::ExpectScene, Shape::Name},
    {"expect text", Kind::ExpectText, Shape::NameText},
    {"expect active", Kind::ExpectActive, Shape::Name},
    {"expect inactive", Kind::ExpectInactive, Shape::Name},
    {"expect missing", Kind::ExpectMissing, Shape::Name},
    {"expect count", Kind::ExpectCount, Shape::NameCount},
    {"expect pos", Kind::ExpectPos, Shape::NamePos},
    {"expect focus", Kind::ExpectFocus, Shape::Name},
    {"expect pref", Kind::ExpectPref, Shape::KeyValue},
    {"expect nopref", Kind::ExpectNoPref, Shape::Name},
    {"expect log", Kind::ExpectLog, Shape::Text},
    {"print pref", Kind::PrintPref, Shape::Name},
    {"print text", Kind::PrintText, Shape::Name},
    {"screenshot", Kind::Screenshot, Shape::Name},
};

// The keys a script presses: the device's back key and keys of the desktop keyboard.
struct KeyName {
  std::string_view name;
  eng::Key key;
};

constexpr KeyName kKeyNames[] = {
    {"back", eng::Key::Back},     {"escape", eng::Key::Escape}, {"p", eng::Key::P},
    {"1", eng::Key::Alpha1},      {"2", eng::Key::Alpha2},      {"3", eng::Key::Alpha3},
    {"4", eng::Key::Alpha4},      {"left", eng::Key::Left},     {"right", eng::Key::Right},
    {"up", eng::Key::Up},         {"down", eng::Key::Down},     {"tab", eng::Key::Tab},
    {"shift+tab", eng::Key::BackTab}, {"enter", eng::Key::Return}, {"space", eng::Key::Space},
};

const KeyName* FindKey(std::string_view name) {
  for (const auto& key : kKeyNames) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// Heads of two words: the first word alone names no command.
bool TakesSecondWord(std::string_view first) {
  return first == "until" || first == "expect" || first == "print" || first == "set" ||
         first == "key";
}

const Form* FindForm(std::string_view head) {
  for (const auto& form : kForms) {
    if (form.head == head) return &form;
  }
  return nullptr;
}

using Error = std::optional<std::string>;

std::string Quoted(std::string_view s) {
  return "'" + std::string(s) + "'";
}

// An Error that holds a value means failure, and its text continues a sentence that begins with
// the quoted command. The name takes the rest of the line, so "click Play Button" looks for an
// object called "Play Button".
Error ReadName(Cursor& c, Command& cmd, std::string_view what) {
  cmd.name = std::string(c.TrimmedRest());
  if (cmd.name.empty()) return "needs " + std::string(what);
  return std::nullopt;
}

Error ReadText(std::string_view raw, std::string& out) {
  auto text = Decode(raw);
  if (!text) return "has a backslash that is neither \\n nor \\\\ in " + Quoted(raw);
  out = std::move(*text);
  return std::nullopt;
}

// Here the NAME is a single word, since a time-out may follow it: "until scene Menu 5" waits up to
// 5 seconds, while "until scene Main Menu" fails because "Menu" is no number. Without a time-out
// the default that ParseLine stored stays in place.
Error ReadNameTimeout(Cursor& c, Command& cmd) {
  cmd.name = std::string(c.Word());
  if (cmd.name.empty()) return "needs a NAME";
  if (c.AtEnd()) return std::nullopt;
  const std::string_view limit = c.TrimmedRest();
  auto seconds = ToDouble(limit);
  if (!seconds || *seconds < 0) {
    return "needs a time-out in seconds after the NAME, not " + Quoted(limit);
  }
  cmd.seconds = *seconds;
  return std::nullopt;
}

Error ReadNameText(Cursor& c, Command& cmd) {
  cmd.name = std::string(c.Word());
  if (cmd.name.empty()) return "needs a NAME";
  // The text may be empty, so "expect text Title" asks for a label that shows nothing. It is not
  // trimmed either: trailing blanks count in the comparison.
  return ReadText(c.Rest(), cmd.text);
}

Error ReadSeconds(Cursor& c, Command& cmd) {
  const std::string_view word = c.TrimmedRest();
  auto seconds = ToDouble(word);
  if (!seconds || *seconds < 0) {
    return "needs a number of seconds (0 or more), not " + Quoted(word);
  }
  cmd.seconds = *seconds;
  return std::nullopt;
}

Error ReadCount(std::string_view word, Command& cmd) {
  auto count = ToInteger<long long>(word);
  // Refusing negative numbers matters to the runner as well, which casts the count to size_t; -1
  // would become a huge count there.
  if (!count || *count < 0) return "needs a whole number (0 or more), not " + Quoted(word);
  cmd.count = *count;
  return std::nullopt;
}

Error ReadNameCount(Cursor& c, Command& cmd) {
  cmd.name = std::string(c.Word());
  if (cmd.name.empty()) return "needs a NAME and a count";
  return ReadCount(c.TrimmedRest(), cmd);
}

Error ReadNamePos(Cursor& c, Command& cmd) {
  cmd.name = std::string(c.Word());
  const std::string_view xs = c.Word(), ys = c.Word();
  auto x = ToDouble(xs), y = ToDouble(ys);
  // The AtEnd test refuses anything after Y, so a third number is an error and is not silently
  // dropped.
  if (cmd.name.empty() || !x || !y || !c.AtEnd()) return "needs a NAME and two numbers X Y";
  cmd.x = static_cast<float>(*x);
  cmd.y = static_cast<float>(*y);
  return std::nullopt;
}

Error ReadLogText(Cursor& c, Command& cmd) {
  const std::string_view raw = c.Rest();
  if (raw.empty()) return "needs a TEXT to look for";
  return ReadText(raw, cmd.text);
}

Error ReadKeyValue(Cursor& c, Command& cmd) {
  cmd.name = std::string(c.Word());
  if (cmd.name.empty()) return "needs a KEY and a VALUE";
  return ReadText(c.Rest(), cmd.text);
}

// Expects a type already checked by ReadSetPref, as whatever is neither "string" nor "int" is read
// as a float. The type stored in cmd.value later decides which setter of the preference store the
// runner calls.
Error ReadPrefValue(std::string_view type, Cursor& c, Command& cmd) {
  if (type == "string") {
    std::string text;
    if (auto error = ReadText(c.Rest(), text)) return error;
    cmd.value = std::move(text);
    return std::nullopt;
  }
  const std::string_view word = c.TrimmedRest();
  if (type == "int") {
    auto v = ToInteger<int>(word);
    if (!v) {
      return "needs a whole number from " + std::to_string(INT_MIN) + " to " +
             std::to_string(INT_MAX) + ", not " + Quoted(word);
    }
    cmd.value = *v;
    return std::nullopt;
  }
  auto v = ToDouble(word);
  // A number such as 1e39 is finite as a double but becomes infinite as a float, so it is tested
  // again after the cast.
  if (!v || !std::isfinite(static_cast<float>(*v))) return "needs a number, not " + Quoted(word);
  cmd.value = static_cast<float>(*v);
  return std::nullopt;
}

Error ReadSetPref(Cursor& c, Command& cmd) {
  cmd.name = std::string(c.Word());
  const std::string_view type = c.Word();
  if (cmd.name.empty() || (type != "int" && type != "float" && type != "string")) {
    return "needs a KEY, a type (int, float or string) and a VALUE";
  }
  return ReadPrefValue(type, c, cmd);
}

// Unlike ReadSeconds this accepts negative values, which move the clock back.
Error ReadClockShift(Cursor& c, Command& cmd) {
  const std::string_view word = c.TrimmedRest();
  auto seconds = ToDouble(word);
  if (!seconds) return "needs a number of seconds such as +60 or -3600, not " + Quoted(word);
  cmd.seconds = *seconds;
  return std::nullopt;
}

Error ReadArguments(Shape shape, Cursor& c, Command& cmd) {
  switch (shape) {
    case Shape::Seconds:
      return ReadSeconds(c, cmd);
    case Shape::Count:
      return ReadCount(c.TrimmedRest(), cmd);
    case Shape::NameTimeout:
      return ReadNameTimeout(c, cmd);
    case Shape::NameText:
      return ReadNameText(c, cmd);
    case Shape::Name:
      return ReadName(c, cmd, "a NAME");
    case Shape::NameCount:
      return ReadNameCount(c, cmd);
    case Shape::NamePos:
      return ReadNamePos(c, cmd);
    case Shape::Text:
      return ReadLogText(c, cmd);
    case Shape::KeyValue:
      return ReadKeyValue(c, cmd);
    case Shape::SetPref:
      return ReadSetPref(c, cmd);
    case Shape::ClockShift:
      return ReadClockShift(c, cmd);
  }
  return "has an unknown form";
}

// Parses one line that is neither blank nor a comment.
Error ParseLine(std::string_view line, Command& cmd) {
  Cursor c(line);
  std::string head(c.Word());
  // Without a second word the head stays as it is, and "expect" alone is then reported as an
  // unknown command.
  if (TakesSecondWord(head)) {
    const std::string_view second = c.Word();
    if (!second.empty()) head += " " + std::string(second);
  }
  if (head == "key" || head.starts_with("key ")) {
    // "key " is four characters long, so "key shift+tab" leaves "shift+tab" to look up. The size
    // test keeps a bare "key" away from substr, which would throw for a start beyond the end.
    const KeyName* key = head.size() > 4 ? FindKey(std::string_view(head).substr(4)) : nullptr;
    if (!key) {
      return head == "key" ? std::string("'key' needs a key: back, escape, p, 1 .. 4, left, right, "
                                         "up, down, tab, shift+tab, enter or space")
                           : "unknown key " + Quoted(head.substr(4)) +
                                 " (back, escape, p, 1 .. 4, left, right, up, down, tab, "
                                 "shift+tab, enter, space)";
    }
    cmd.kind = Kind::Key;
    cmd.key = key->key;
    if (!c.AtEnd()) return Quoted(head) + " takes no argument";
    return std::nullopt;
  }
  const Form* form = FindForm(head);
  if (!form) return "unknown command " + Quoted(head);
  cmd.kind = form->kind;
  // RunsFrames reads cmd.kind, so the kind has to be set first. The default has to be stored
  // before the arguments are read, so that a time-out in the script can replace it.
  if (form->shape != Shape::Seconds && form->shape != Shape::Count && cmd.RunsFrames()) {
    cmd.seconds = Script::kDefaultTimeout;  // the `until` forms; some take their own
  }
  // Joins both halves of the message, for example: 'wait' needs a number of seconds (0 or more),
  // not 'x'.
  if (auto error = ReadArguments(form->shape, c, cmd)) return Quoted(form->head) + " " + *error;
  return std::nullopt;
}

}  // namespace

bool Script::Command::RunsFrames() const {
  // A new kind that runs frames has to be listed here. Otherwise FirstFrameCommand passes over it,
  // and ParseLine gives it no default time-out.
  switch (kind) {
    case Kind::Wait:
    case Kind::Frames:
    case Kind::UntilScene:
    case Kind::UntilActive:
    case Kind::UntilText:
    case Kind::UntilShown:
      return true;
    default:
      return false;
  }
}

Script::ParseResult Script::Parse(std::string_view text, Script& out) {
  // Cleared before parsing, so that a failed parse does not leave the commands of an earlier one
  // behind.
  out._commands.clear();
  std::vector<Command> commands;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    // Files with CRLF line ends leave a carriage return here, which would otherwise become part of
    // the last argument.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Cursor probe(line);
    // A separate cursor looks ahead, so ParseLine still starts at the beginning of the line. AtEnd
    // is tested first because front() needs a word that is not empty.
    if (probe.AtEnd() || probe.Word().front() == '#') continue;
    Command cmd;
    cmd.line = number;
    // Blank lines were skipped above, so a character that is not blank is always found.
    cmd.source = std::string(line.substr(line.find_first_not_of(" \t")));
    if (auto error = ParseLine(line, cmd)) return {false, number, *error};
    commands.push_back(std::move(cmd));
  }
  out._commands = std::move(commands);
  return {true, 0, {}};
}

// Splits the script in two for the runner: the commands before this index and those from it on.
// When no command runs frames, the second part is empty.
size_t Script::FirstFrameCommand() const {
  for (size_t i = 0; i < _commands.size(); ++i) {
    if (_commands[i].RunsFrames()) return i;
  }
  return _commands.size();
}

std::string Script::Escape(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\\') {
      out += "\\\\";
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace qm
