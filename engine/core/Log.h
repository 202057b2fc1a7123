#pragma once
// The debug log: one line per entry on standard error. Lines are also kept in memory while
// capture is on, so scripts and tests can ask whether a line was written. Debug lines tell
// what a tester of a build without a command line needs (the web page's console): they are
// written, and captured, only while debug lines are on.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Log {
 public:
  enum class Level { Debug, Info, Warning, Error };

  static void Write(Level level, std::string_view text);

  template <class... A>
  static void Debug(fmt::format_string<A...> f, A&&... a) {
    if (DebugLines()) Write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Info, fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  static void Warn(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
  }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... a) {
    Write(Level::Error, fmt::format(f, std::forward<A>(a)...));
  }

  // Capture keeps every line written from now on (cleared when turned on).
  static void SetCapture(bool on);
  static bool Contains(std::string_view text);
  static const std::vector<std::string>& Captured();
  // Quiet stops the echo to standard error (tests that expect many error lines).
  static void SetQuiet(bool quiet);
  // Debug lines are off until turned on.
  static void SetDebugLines(bool on);
  static bool DebugLines();
};

}  // namespace eng
