#pragma once
// Runs a parsed script against a running engine: the driver behind `quillmoor --script` and
// the game's scenario tests. Frames are run through a function given by the caller, so the
// program's own frame loop (frame length, real-time waits) is the one scripts exercise.
//
// Commands act between two frames; `print` writes to out, failures are reported on err with
// the script's name and line number.
#include <functional>
#include <iosfwd>
#include <string>

#include "app/ExitStatus.h"
#include "app/Script.h"

namespace eng {
class Engine;
class Label;
class SceneObject;
}  // namespace eng

namespace qm {

class ScriptRunner {
 public:
  // Runs one frame and returns its unscaled length in seconds.
  using FrameFn = std::function<double()>;

  struct Outcome {
    ExitStatus status = ExitStatus::Ok;
    int line = 0;         // the failing line
    std::string message;  // what failed
  };

  ScriptRunner(const Script& script, std::string sourceName, eng::Engine& engine, FrameFn frame,
               std::ostream& out, std::ostream& err);

  // Runs the commands before the first one that runs frames (before the first scene exists).
  Outcome RunLeading();
  // Runs the commands after those.
  Outcome RunRest();

 private:
  using Command = Script::Command;

  Outcome RunRange(size_t begin, size_t end);
  Outcome Execute(const Command& c);
  Outcome Fail(ExitStatus status, const Command& c, const std::string& why) const;

  // Frames until done() holds, testing before each frame; false once `limit` seconds of
  // unscaled frame time have passed without it.
  bool RunUntil(const std::function<bool()>& done, double limit);
  void RunFor(double seconds);

  Outcome Until(const Command& c);
  Outcome Act(const Command& c);
  Outcome Type(const Command& c);
  Outcome Tap(const Command& c);
  Outcome SetPref(const Command& c);
  // clock +S: refused (2) when the clock would leave the span it supports.
  Outcome MoveClock(const Command& c);
  Outcome ExpectText(const Command& c);
  Outcome ExpectActivity(const Command& c);
  Outcome ExpectCount(const Command& c);
  Outcome ExpectPos(const Command& c);
  Outcome ExpectFocus(const Command& c);
  Outcome ExpectPref(const Command& c);
  Outcome Print(const Command& c);
  Outcome Screenshot(const Command& c);

  // The first active object named like the command's name; a failure (2) when there is none.
  eng::SceneObject* RequireActive(const Command& c, Outcome& failure) const;
  // The label of the first active object of that name; null when there is none.
  eng::Label* ActiveLabel(const std::string& name) const;
  // What a failure message says about the object or the label of that name.
  std::string DescribePresence(const std::string& name) const;
  std::string DescribeLabel(const std::string& name) const;

  const Script& _script;
  std::string _sourceName;
  eng::Engine& _engine;
  FrameFn _frame;
  bool _framesStarted = false;  // the leading commands (before the first frame) are done
  std::ostream& _out;
  std::ostream& _err;
};

}  // namespace qm
