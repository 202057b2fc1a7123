/*
 * Writes each entry to standard error under a level prefix and, while capture is on, appends it to
 * one process-wide list that Contains searches. Echo and capture are switched separately, so a
 * quiet log still records.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace eng {
namespace {
bool g_capture = false;
bool g_quiet = false;
bool g_debugLines = false;
std::vector<std::string> g_lines;
}  // namespace

void Log::Write(Level level, std::string_view text) {
  const char* prefix = level == Level::Error     ? "[error] "
                       : level == Level::Warning ? "[warn] "
                       : level == Level::Debug   ? "[debug] "
                                                 : "";
  if (!g_quiet) {
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
  // Kept without the level prefix, so Contains matches message text alone.
  if (g_capture) g_lines.emplace_back(text);
}

void Log::SetCapture(bool on) {
  g_capture = on;
  // Turning capture off empties the list too: read the lines first.
  g_lines.clear();
}

bool Log::Contains(std::string_view text) {
  for (const auto& line : g_lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

const std::vector<std::string>& Log::Captured() { return g_lines; }
void Log::SetQuiet(bool quiet) { g_quiet = quiet; }
void Log::SetDebugLines(bool on) { g_debugLines = on; }
bool Log::DebugLines() { return g_debugLines; }

}  // namespace eng
