#pragma once
// A parsed automation script: one command per line, checked whole before anything runs.
// Blank lines and lines starting with "#" are skipped. Words are separated by blanks; the
// last argument of a command takes the rest of the line. In TEXT arguments (and string
// values) "\n" stands for a line break and "\\" for a backslash; any other backslash is an
// error.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "engine/services/PrefStore.h"

namespace qm {

class Script {
 public:
  enum class Kind {
    Wait,
    Frames,
    UntilScene,
    UntilActive,
    UntilText,
    UntilShown,
    Click,
    Tap,
    Press,
    Key,  // key back, key escape, key p, ...
    Type,
    SetPref,
    Clock,
    ExpectScene,
    ExpectText,
    ExpectActive,
    ExpectInactive,
    ExpectMissing,
    ExpectCount,
    ExpectPos,
    ExpectFocus,  // expect focus NAME
    ExpectPref,
    ExpectNoPref,
    ExpectLog,
    PrintPref,
    PrintText,
    Screenshot,
  };

  struct Command {
    Kind kind = Kind::Frames;
    int line = 0;                 // 1-based line number in the file
    std::string source;           // the line as written, for messages
    std::string name;             // object, scene, pref key or file
    std::string text;             // TEXT argument, escapes applied
    double seconds = 0;           // wait, the time-out of until, clock shift
    long long count = 0;          // frames, expect count
    float x = 0, y = 0;           // expect pos
    eng::PrefStore::Value value;  // set pref
    eng::Key key = eng::Key::Back;  // key

    // wait, frames and until run frames; the commands before the first of them act before
    // the first scene exists.
    bool RunsFrames() const;
  };

  struct ParseResult {
    bool ok = false;
    int line = 0;       // the offending line when not ok
    std::string error;  // what is wrong with it
  };

  // Parses the whole text; on failure the script stays empty.
  static ParseResult Parse(std::string_view text, Script& out);

  const std::vector<Command>& Commands() const { return _commands; }
  // Index of the first command that runs frames (Commands().size() when none does).
  size_t FirstFrameCommand() const;

  // The reverse of the escapes, for messages: line breaks as "\n", backslashes doubled.
  static std::string Escape(std::string_view text);

  static constexpr double kDefaultTimeout = 30;

 private:
  std::vector<Command> _commands;
};

}  // namespace qm
