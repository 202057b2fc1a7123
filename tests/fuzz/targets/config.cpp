// The TOML configuration file: any bytes are taken over the defaults or refused with a
// message, the values left as they were.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/AppConfig.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    eng::Log::SetQuiet(true);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  eng::ConfigValues values = qm::AppConfig::Defaults();
  std::string error;
  if (!qm::AppConfig::LoadText(text, "fuzz.toml", values, &error)) {
    if (error.empty()) std::abort();
    if (values.All() != qm::AppConfig::Defaults().All()) std::abort();
  }
  return 0;
}
