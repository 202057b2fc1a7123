#pragma once
// What the command line asked for. Unset fields take their defaults when the run is set up.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace qm {

struct LaunchOptions {
  bool headless = false;
  bool help = false;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> configFile;
  std::optional<std::filesystem::path> scriptFile;
  std::optional<std::uint64_t> seed;
  std::optional<double> nowEpoch;  // the wall clock's start, in epoch seconds
  std::optional<std::string> platform;
  std::optional<std::string> locale;  // the device language as a locale name ("ko", "fr_FR")
  std::optional<std::string> scene;
  std::optional<double> frameDt;  // seconds
};

}  // namespace qm
