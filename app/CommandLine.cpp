/*
 * Turns the argument list into a LaunchOptions by one pass from left to right. Flags without a
 * value are handled in the loop itself; every other option is looked up in a table that pairs its
 * name with a reader function. A reader checks the text and stores the result in its own field, or
 * returns an error text that ends the parse. The readers share no state beyond the LaunchOptions
 * they fill.
 */
#include "app/CommandLine.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/NumberText.h"
#include "engine/services/WallClock.h"

namespace qm {
namespace {

// The frame lengths a headless run accepts: shorter ones make a wait of seconds run for
// ever, longer ones skip whole hours of the game at a time.
constexpr double kMinFrameDt = 1e-4, kMaxFrameDt = 3600;

// Reads the value of one option into options; an error text when it is not acceptable.
using ValueReader = std::optional<std::string> (*)(const std::string& value, LaunchOptions& o);

// The result is an error text, so nullopt means success. An empty value is refused before out is
// touched. Whether the path exists is not checked here.
std::optional<std::string> ReadPath(const std::string& value,
                                    std::optional<std::filesystem::path>& out, const char* what) {
  if (value.empty()) return std::string(what) + " must not be empty";
  out = value;
  return std::nullopt;
}

std::optional<std::string> ReadWord(const std::string& value, std::optional<std::string>& out,
                                    const char* what) {
  if (value.empty()) return std::string(what) + " must not be empty";
  out = value;
  return std::nullopt;
}

std::optional<std::string> ReadSeed(const std::string& value, LaunchOptions& o) {
  std::uint64_t seed = 0;
  const char* end = value.data() + value.size();
  auto [ptr, ec] = std::from_chars(value.data(), end, seed);
  // from_chars skips no blanks and takes no sign for an unsigned type, so " 7", "+7" and "-1"
  // fail. It stops at the first character that is not a digit: "12x" leaves ptr at the x, short of
  // end, and is refused. A number past 64 bits sets ec.
  if (value.empty() || ec != std::errc() || ptr != end) {
    return "--seed needs a whole number from 0 to 18446744073709551615, not '" + value + "'";
  }
  o.seed = seed;
  return std::nullopt;
}

std::optional<std::string> ReadNow(const std::string& value, LaunchOptions& o) {
  auto when = eng::LocalDateTime::ParseIso(value);
  if (!when) return "--now needs a real local time as YYYY-MM-DDTHH:MM:SS, not '" + value + "'";
  const double epoch = when->ToEpoch();
  // A time can parse and still lie outside the years the clock covers, so this is a second check
  // with its own message.
  if (!eng::WallClock::InSpan(epoch)) {
    return fmt::format("--now needs a local time in the years {} to {}, not '{}'",
                       eng::WallClock::kFirstYear, eng::WallClock::kLastYear, value);
  }
  o.nowEpoch = epoch;
  return std::nullopt;
}

std::optional<std::string> ReadFrameDt(const std::string& value, LaunchOptions& o) {
  const std::optional<double> parsed = eng::ParseFiniteDouble(value);
  // Text that does not parse becomes 0 only to give dt a value; the test of parsed below refuses
  // it.
  const double dt = parsed.value_or(0);
  if (!parsed || dt <= 0) {
    return "--frame-dt needs a positive number of seconds, not '" + value + "'";
  }
  // Both ends are accepted: 3600 passes and 3601 is refused.
  if (dt < kMinFrameDt || dt > kMaxFrameDt) {
    return fmt::format("--frame-dt needs a number of seconds from {} to {}, not '{}'", kMinFrameDt,
                       kMaxFrameDt, value);
  }
  o.frameDt = dt;
  return std::nullopt;
}

// A locale name as the desktop writes one: a language code of letters, then optionally a
// territory, code set or modifier ("ko", "ko_KR.UTF-8", "sr@latin", "C").
std::optional<std::string> ReadLocale(const std::string& value, LaunchOptions& o) {
  // Without a separator code is npos and substr takes the whole value. "ko_KR.UTF-8" gives 2, so
  // language is "ko"; "_KR" gives 0, an empty language, which is refused.
  const size_t code = value.find_first_of("_.@-");
  const std::string_view language = std::string_view(value).substr(0, code);
  const bool letters = !language.empty() && language.size() <= 8 &&
                       std::all_of(language.begin(), language.end(), [](char c) {
                         return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                       });
  // Bytes beyond ASCII fail whether char is signed (they are negative) or unsigned (they are above
  // 0x7f). Blanks and control characters fail too.
  const bool printable =
      std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7f; });
  if (!letters || !printable) {
    return "--locale needs a language code such as ko, en or fr_FR, not '" + value + "'";
  }
  // The whole value is kept, territory and code set included, not just the language code.
  o.locale = value;
  return std::nullopt;
}

// read is a plain function pointer, so a lambda in the table must capture nothing.
struct ValueOption {
  std::string_view name;
  ValueReader read;
};

// A new option that takes a value needs a row here and its lines in Usage.
const ValueOption kValueOptions[] = {
    {"--data-dir",
     [](const std::string& v, LaunchOptions& o) { return ReadPath(v, o.dataDir, "--data-dir"); }},
    {"--config",
     [](const std::string& v, LaunchOptions& o) { return ReadPath(v, o.configFile, "--config"); }},
    {"--script",
     [](const std::string& v, LaunchOptions& o) { return ReadPath(v, o.scriptFile, "--script"); }},
    {"--platform",
     [](const std::string& v, LaunchOptions& o) { return ReadWord(v, o.platform, "--platform"); }},
    {"--scene",
     [](const std::string& v, LaunchOptions& o) { return ReadWord(v, o.scene, "--scene"); }},
    {"--locale", ReadLocale},
    {"--seed", ReadSeed},
    {"--now", ReadNow},
    {"--frame-dt", ReadFrameDt},
};

const ValueOption* FindValueOption(std::string_view name) {
  for (const auto& option : kValueOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

}  // namespace

CommandLine::Result CommandLine::Parse(const std::vector<std::string>& args) {
  Result result;
  // Returns a copy of result. Options read before the error are still in it, which is why they
  // count only when ok is true.
  auto fail = [&](std::string error) {
    result.ok = false;
    result.error = std::move(error);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--headless") {
      result.options.headless = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so "--help --bogus" is still an error.
      result.options.help = true;
      continue;
    }
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const ValueOption* option = FindValueOption(name);
    if (!option) {
      // "--headless=1" gets here because only the bare word matched above.
      if (name == "--headless" || name == "--help") return fail(name + " takes no value");
      if (arg.starts_with('-')) return fail("unknown option '" + name + "'");
      return fail("unexpected argument '" + arg + "'");
    }
    std::string value;
    // Only the first "=" splits, so "--config=a=b.toml" gives the value "a=b.toml".
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it begins with, so in "--seed -1" it is ReadSeed that
      // refuses "-1". Advancing i keeps the loop from reading it again as an option.
      value = args[++i];
    } else {
      return fail(name + " needs a value");
    }
    if (auto error = option->read(value, result.options)) return fail(*error);
  }
  result.ok = true;
  return result;
}

// The limits in this text are typed by hand: a change to kMinFrameDt, kMaxFrameDt or the clock's
// years must be repeated here.
std::string CommandLine::Usage() {
  return R"(usage: quillmoor [--headless] [--data-dir DIR] [--config FILE] [--seed N]
                 [--now YYYY-MM-DDTHH:MM:SS] [--platform NAME] [--locale CODE]
                 [--script FILE] [--frame-dt SECONDS] [--scene NAME]

  --headless        no window and no audio device; time is simulated
  --data-dir DIR    where the preference store and the game's files live
                    (default $XDG_DATA_HOME/quillmoor, else ~/.local/share/quillmoor)
  --config FILE     TOML file of build configuration; unset keys keep their defaults
  --seed N          seed of every random draw, so a run is repeatable
  --now T           the local wall clock starts at T (years 1970 to 9999) instead of the
                    real time
  --platform NAME   the platform name the game sees (Android, IPhonePlayer, Linux, ...)
  --locale CODE     the device language the game sees (ko, en, fr, ...; default the
                    desktop's locale: LC_ALL, LC_MESSAGES, LANG, else its preferred languages)
  --script FILE     run the script, then exit with its status
  --frame-dt S      headless frame length in seconds, 0.0001 to 3600 (default 1 / the
                    target frame rate)
  --scene NAME      start in the scene NAME instead of the boot scene
  --help            show this text

keys of a script (key NAME): back, escape, p, 1 .. 4, left, right, up, down, tab,
shift+tab, enter, space. Tab, Shift+Tab and the arrows move the keyboard focus, Enter and
Space press the control it is on; `expect focus NAME` checks where it is.

exit status: 0 the run or the script went to its end; 1 an expectation of the script failed;
2 the command line, the configuration or the script is malformed, or a required object is
missing; 3 the preference store cannot be used (for example another Quillmoor holds it) or a
write to it failed during the run (a full disk, another program holding it).
)";
}

}  // namespace qm
