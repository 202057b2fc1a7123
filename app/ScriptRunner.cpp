/*
 * Carries out a parsed script against the engine and stops at the first command that fails.
 * RunLeading takes the commands before the first one that runs frames, and RunRest takes the
 * others, so they are meant to be called in that order. Execute picks the handler by the command's
 * kind. Time moves only through the frame callback, which returns the length of the frame it ran;
 * the other handlers act on or inspect the engine between frames. Failures go through Fail, which
 * writes the message to the error stream and returns the outcome that ends the run.
 */
#include "app/ScriptRunner.h"

#include <fmt/format.h>

#include <cmath>
#include <ostream>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextInput.h"

namespace qm {
namespace {

using Kind = Script::Kind;

// Frame times are sums of many small lengths; this much short of a limit counts as reaching it.
constexpr double kTimeEpsilon = 1e-9;
// How close `expect pos` must be, in UI units.
constexpr float kPositionTolerance = 1;

// Escaped so that a text with line breaks stays on one line of the message and reads as it would
// be written in a script.
std::string Shown(std::string_view text) {
  return "\"" + Script::Escape(text) + "\"";
}

}  // namespace

ScriptRunner::ScriptRunner(const Script& script, std::string sourceName, eng::Engine& engine,
                           FrameFn frame, std::ostream& out, std::ostream& err)
    : _script(script),
      _sourceName(std::move(sourceName)),
      _engine(engine),
      _frame(std::move(frame)),
      _out(out),
      _err(err) {}

ScriptRunner::Outcome ScriptRunner::RunLeading() {
  return RunRange(0, _script.FirstFrameCommand());
}

ScriptRunner::Outcome ScriptRunner::RunRest() {
  // Set before the first command runs, because from here on a key command may run a frame of its
  // own.
  _framesStarted = true;
  return RunRange(_script.FirstFrameCommand(), _script.Commands().size());
}

// Runs the commands from begin up to but not including end. An empty range succeeds.
ScriptRunner::Outcome ScriptRunner::RunRange(size_t begin, size_t end) {
  for (size_t i = begin; i < end; ++i) {
    Outcome outcome = Execute(_script.Commands()[i]);
    if (outcome.status != ExitStatus::Ok) return outcome;
  }
  return {};
}

ScriptRunner::Outcome ScriptRunner::Fail(ExitStatus status, const Command& c,
                                         const std::string& why) const {
  Outcome outcome{status, c.line, c.source + ": " + why};
  _err << _sourceName << ":" << c.line << ": " << outcome.message << std::endl;
  return outcome;
}

ScriptRunner::Outcome ScriptRunner::Execute(const Command& c) {
  switch (c.kind) {
    case Kind::Wait:
      RunFor(c.seconds);
      return {};
    case Kind::Frames:
      for (long long i = 0; i < c.count; ++i) _frame();
      return {};
    case Kind::UntilScene:
    case Kind::UntilActive:
    case Kind::UntilText:
    case Kind::UntilShown:
      return Until(c);
    case Kind::Click:
    case Kind::Press:
      return Act(c);
    case Kind::Tap:
      return Tap(c);
    case Kind::Key:
      // A frame takes one press of a key: keys given one after another without a frame
      // between them get a frame each, so none is lost.
      if (_framesStarted && _engine.GetInput().AnyKeyQueued()) _frame();
      // Among the leading commands no frame may run yet, so several keys simply queue up one
      // behind the other.
      _engine.GetInput().QueueKeyPress(c.key);
      return {};
    case Kind::Type:
      return Type(c);
    case Kind::SetPref:
      return SetPref(c);
    case Kind::Clock:
      return MoveClock(c);
    case Kind::ExpectScene: {
      const std::string& active = _engine.GetScenes().ActiveName();
      if (active == c.name) return {};
      return Fail(ExitStatus::ExpectFailed, c, "the active scene is '" + active + "'");
    }
    case Kind::ExpectText:
      return ExpectText(c);
    case Kind::ExpectActive:
    case Kind::ExpectInactive:
    case Kind::ExpectMissing:
      return ExpectActivity(c);
    case Kind::ExpectCount:
      return ExpectCount(c);
    case Kind::ExpectPos:
      return ExpectPos(c);
    case Kind::ExpectFocus:
      return ExpectFocus(c);
    case Kind::ExpectPref:
    case Kind::ExpectNoPref:
      return ExpectPref(c);
    case Kind::ExpectLog:
      if (eng::Log::Contains(c.text)) return {};
      return Fail(ExitStatus::ExpectFailed, c, "no log line contains " + Shown(c.text));
    case Kind::PrintPref:
    case Kind::PrintText:
      return Print(c);
    case Kind::Screenshot:
      return Screenshot(c);
  }
  return {};
}

ScriptRunner::Outcome ScriptRunner::MoveClock(const Command& c) {
  eng::WallClock& clock = _engine.GetClock();
  // Tested before the clock is touched, so a refused shift leaves it as it was. The shift may be
  // negative, and both ends of the span matter.
  if (!eng::WallClock::InSpan(clock.NowEpoch() + c.seconds)) {
    return Fail(
        ExitStatus::Malformed, c,
        fmt::format("the wall clock would leave the years {} to {} (it shows {})",
                    eng::WallClock::kFirstYear, eng::WallClock::kLastYear, clock.Now().ToIso()));
  }
  clock.Advance(c.seconds);
  eng::Log::Info("Wall clock moved by {} s to {}", c.seconds, clock.Now().ToIso());
  return {};
}

// The condition is tested before the first frame and again after each one. With a limit of 1 s and
// frames of 0.25 s that makes five tests and four frames, and a condition met by the last frame
// still counts. A limit of 0 tests once and runs no frame. The callback must return positive
// lengths, or the loop would not end.
bool ScriptRunner::RunUntil(const std::function<bool()>& done, double limit) {
  double elapsed = 0;
  while (!done()) {
    if (elapsed >= limit - kTimeEpsilon) return false;
    elapsed += _frame();
  }
  return true;
}

void ScriptRunner::RunFor(double seconds) {
  // Ten frames of 0.1 s add up to slightly less than 1 in binary floating point; without the
  // epsilon, "wait 1" would run an eleventh. Whole frames are run, so the wait can overshoot: 1 s
  // in frames of 0.3 s takes four frames.
  double elapsed = 0;
  while (elapsed < seconds - kTimeEpsilon) elapsed += _frame();
}

// --- finding objects ---

eng::SceneObject* ScriptRunner::RequireActive(const Command& c, Outcome& failure) const {
  eng::SceneObject* obj = _engine.Tree().Find(c.name);
  // Find returns active objects only, so DescribePresence can tell an inactive object from a
  // missing one. Fail has already printed the message; a caller that gets null just returns the
  // failure.
  if (!obj) failure = Fail(ExitStatus::Malformed, c, DescribePresence(c.name));
  return obj;
}

// Null covers both a missing or inactive object and one without a label. To the until commands
// either simply means "not yet".
eng::Label* ScriptRunner::ActiveLabel(const std::string& name) const {
  eng::SceneObject* obj = _engine.Tree().Find(name);
  return obj ? obj->GetComponent<eng::Label>() : nullptr;
}

std::string ScriptRunner::DescribePresence(const std::string& name) const {
  if (_engine.Tree().Find(name)) return "'" + name + "' is active";
  if (_engine.Tree().FindAny(name)) return "'" + name + "' exists but is not active";
  return "there is no object named '" + name + "'";
}

std::string ScriptRunner::DescribeLabel(const std::string& name) const {
  const eng::SceneObject* obj = _engine.Tree().Find(name);
  if (!obj) return DescribePresence(name);
  const auto* label = obj->GetComponent<eng::Label>();
  return label ? "the label shows " + Shown(label->Text()) : "'" + name + "' has no label";
}

// --- commands that run frames ---

ScriptRunner::Outcome ScriptRunner::Until(const Command& c) {
  // Both functions look the object up by name at each call and keep no pointer, so the object may
  // appear, vanish or be replaced while frames run. They capture by reference, which is fine
  // because they do not outlive this call.
  std::function<bool()> done;
  // Called only after a time-out, so the message describes the state at the end of the wait. The
  // two label conditions keep this version; the others replace it.
  std::function<std::string()> seen = [&] { return DescribeLabel(c.name); };
  switch (c.kind) {
    case Kind::UntilScene:
      done = [&] { return _engine.GetScenes().ActiveName() == c.name; };
      seen = [&] { return "the active scene is '" + _engine.GetScenes().ActiveName() + "'"; };
      break;
    case Kind::UntilActive:
      done = [&] { return _engine.Tree().Find(c.name) != nullptr; };
      seen = [&] { return DescribePresence(c.name); };
      break;
    case Kind::UntilText:
      done = [&] {
        const eng::Label* label = ActiveLabel(c.name);
        return label && label->Text() == c.text;
      };
      break;
    // Only UntilShown gets here: whatever text the label has will do, as long as it is not empty.
    default:
      done = [&] {
        const eng::Label* label = ActiveLabel(c.name);
        return label && !label->Text().empty();
      };
      break;
  }
  if (RunUntil(done, c.seconds)) return {};
  return Fail(ExitStatus::ExpectFailed, c, fmt::format("not so after {} s: {}", c.seconds, seen()));
}

// --- commands that act ---

ScriptRunner::Outcome ScriptRunner::Act(const Command& c) {
  Outcome failure;
  eng::SceneObject* obj = RequireActive(c, failure);
  if (!obj) return failure;
  // A disabled button ignores both, as it would a finger (the button logs it).
  eng::Button::DeliverPress(obj);
  // "click" delivers a press and then a click, "press" only the former. Both go straight to the
  // object without asking whether it is covered or on screen, which is what Tap checks.
  if (c.kind == Kind::Click) eng::Button::DeliverClick(obj);
  return {};
}

ScriptRunner::Outcome ScriptRunner::Tap(const Command& c) {
  Outcome failure;
  eng::SceneObject* obj = RequireActive(c, failure);
  if (!obj) return failure;
  auto& renderer = _engine.GetRenderer();
  if (!renderer.CanRender()) {
    return Fail(ExitStatus::ExpectFailed, c,
                fmt::format("rendering is unavailable (the '{}' renderer draws nothing), so "
                            "nothing can be tapped",
                            renderer.Name()));
  }
  // Aimed where the object is drawn, and refused when something drawn above takes the touch.
  const std::optional<eng::Vec3> centre = eng::OnScreenCentre(obj);
  if (!centre) return Fail(ExitStatus::ExpectFailed, c, "its centre is off screen");
  // Built from the tree as it stands now, since earlier commands may have changed it after the
  // last frame was drawn.
  eng::DrawList drawn;
  drawn.Build(_engine.Tree(), &_engine.GetAds());
  if (auto cover = drawn.CoverAt(obj, *centre)) {
    return Fail(ExitStatus::ExpectFailed, c,
                fmt::format("its centre ({}, {}) is covered by {}", centre->x, centre->y, *cover));
  }
  // The engine's pointer dispatcher delivers the press and the click as the next frame begins.
  auto& input = _engine.GetInput();
  // Down has to be queued before Up, and both use the same point. Nothing has happened yet when
  // this returns, so a script needs a command that runs a frame before it can expect the tap's
  // effect.
  input.QueuePointer({eng::PointerEvent::Kind::Down, *centre});
  input.QueuePointer({eng::PointerEvent::Kind::Up, *centre});
  return {};
}

ScriptRunner::Outcome ScriptRunner::Type(const Command& c) {
  Outcome failure;
  eng::SceneObject* obj = RequireActive(c, failure);
  if (!obj) return failure;
  auto* input = obj->GetComponent<eng::TextInput>();
  if (!input) return Fail(ExitStatus::Malformed, c, "'" + c.name + "' is not a text input");
  // The text is set as one value, with no key presses queued and no frame run.
  input->SetValue(c.text);
  return {};
}

ScriptRunner::Outcome ScriptRunner::SetPref(const Command& c) {
  auto& store = _engine.GetStore();
  // The parser stored an int, a float or a string according to the type written in the script, and
  // that choice picks the setter. std::get at the end would throw for anything else.
  if (auto* i = std::get_if<int>(&c.value)) {
    store.SetInt(c.name, *i);
  } else if (auto* f = std::get_if<float>(&c.value)) {
    store.SetFloat(c.name, *f);
  } else {
    store.SetString(c.name, std::get<std::string>(c.value));
  }
  return {};
}

// --- expectations ---

ScriptRunner::Outcome ScriptRunner::ExpectText(const Command& c) {
  const auto& tree = _engine.Tree();
  // A name that exists nowhere, or an object without a label, counts as a mistake in the script
  // and gives Malformed. An object that is merely inactive, or shows another text, is a failed
  // expectation.
  if (!tree.FindAny(c.name)) return Fail(ExitStatus::Malformed, c, DescribePresence(c.name));
  const eng::SceneObject* obj = tree.Find(c.name);
  if (!obj) return Fail(ExitStatus::ExpectFailed, c, DescribePresence(c.name));
  const auto* label = obj->GetComponent<eng::Label>();
  if (!label) return Fail(ExitStatus::Malformed, c, "'" + c.name + "' has no label");
  if (label->Text() == c.text) return {};
  return Fail(ExitStatus::ExpectFailed, c,
              "the label shows " + Shown(label->Text()) + ", not " + Shown(c.text));
}

ScriptRunner::Outcome ScriptRunner::ExpectActivity(const Command& c) {
  const auto& tree = _engine.Tree();
  const bool exists = tree.FindAny(c.name) != nullptr;
  const bool active = tree.Find(c.name) != nullptr;
  // "inactive" needs the object to exist, so a misspelt name does not pass. "missing" is stricter
  // than not active: an inactive object of that name makes it fail.
  const bool holds = c.kind == Kind::ExpectActive     ? active
                     : c.kind == Kind::ExpectInactive ? exists && !active
                                                      : !exists;
  if (holds) return {};
  return Fail(ExitStatus::ExpectFailed, c, DescribePresence(c.name));
}

ScriptRunner::Outcome ScriptRunner::ExpectFocus(const Command& c) {
  const eng::KeyboardFocus& focus = _engine.GetFocus();
  const eng::SceneObject* focused = focus.RingTarget();
  if (focused && focused->Name() == c.name) return {};
  if (!focused) return Fail(ExitStatus::ExpectFailed, c, "no control shows the keyboard focus");
  return Fail(ExitStatus::ExpectFailed, c, "the keyboard focus is on '" + focused->Name() + "'");
}

ScriptRunner::Outcome ScriptRunner::ExpectCount(const Command& c) {
  const size_t count = _engine.Tree().FindAll(c.name).size();
  // A count of 0 is valid and passes when no object has the name. The cast cannot meet a negative
  // number, as the parser refuses those.
  if (count == static_cast<size_t>(c.count)) return {};
  return Fail(ExitStatus::ExpectFailed, c, fmt::format("{} objects are named '{}'", count, c.name));
}

ScriptRunner::Outcome ScriptRunner::ExpectPos(const Command& c) {
  const auto& tree = _engine.Tree();
  const eng::SceneObject* obj = tree.Find(c.name);
  // An active object is preferred; an inactive one is used only when no active one has the name.
  if (!obj) obj = tree.FindAny(c.name);
  if (!obj) return Fail(ExitStatus::Malformed, c, DescribePresence(c.name));
  const eng::Vec3 p = obj->LocalPosition();
  // Compares the local position by straight distance and ignores z. If 10 20 is expected, an
  // object at (10.6, 20.6) is about 0.85 away and passes, while one at (11, 21) is about 1.41 away
  // and fails.
  if (std::hypot(p.x - c.x, p.y - c.y) <= kPositionTolerance) return {};
  return Fail(ExitStatus::ExpectFailed, c, fmt::format("'{}' is at ({}, {})", c.name, p.x, p.y));
}

ScriptRunner::Outcome ScriptRunner::ExpectPref(const Command& c) {
  // Compares the stored value as text, so a number has to be written in the script exactly as
  // TextOf gives it.
  const auto text = _engine.GetStore().TextOf(c.name);
  if (c.kind == Kind::ExpectNoPref) {
    if (!text) return {};
    return Fail(ExitStatus::ExpectFailed, c, "it is stored as " + Shown(*text));
  }
  if (!text) return Fail(ExitStatus::ExpectFailed, c, "'" + c.name + "' is not stored");
  if (*text == c.text) return {};
  return Fail(ExitStatus::ExpectFailed, c, "it is stored as " + Shown(*text));
}

// --- output ---

ScriptRunner::Outcome ScriptRunner::Print(const Command& c) {
  std::string value;
  if (c.kind == Kind::PrintPref) {
    auto text = _engine.GetStore().TextOf(c.name);
    if (!text) {
      // A missing preference only warns, and the empty line is still printed, so whoever reads the
      // output gets a line for this command too.
      eng::Log::Warn("Script line {}: '{}' is not stored; printing an empty line", c.line, c.name);
    }
    value = text.value_or("");
  } else {
    Outcome failure;
    const eng::SceneObject* obj = RequireActive(c, failure);
    if (!obj) return failure;
    const auto* label = obj->GetComponent<eng::Label>();
    if (!label) return Fail(ExitStatus::Malformed, c, "'" + c.name + "' has no label");
    value = label->Text();
  }
  // Printed raw, unlike the texts in messages: line breaks in the value come out as real ones. The
  // flush lets a reader see the value while the script is still running.
  _out << value << '\n';
  _out.flush();
  return {};
}

ScriptRunner::Outcome ScriptRunner::Screenshot(const Command& c) {
  auto& renderer = _engine.GetRenderer();
  std::string error;
  if (!renderer.CanRender()) {
    // Either this text or the one SaveScreenshot writes into error ends up in the failure below; a
    // saved picture returns before that.
    error =
        fmt::format("rendering is unavailable (the '{}' renderer draws nothing)", renderer.Name());
  } else if (renderer.SaveScreenshot(c.name, &error)) {
    return {};
  }
  return Fail(ExitStatus::ExpectFailed, c, "no screenshot: " + error);
}

}  // namespace qm
