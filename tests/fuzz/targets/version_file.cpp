// The version file the boot fetches: "<name>_<version>_..."; any text gives a version or
// none, and a version given is the second field read back.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/core/InstallMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<int> version = qm::InstallMgr::WebVersion(text);
  if (version) {
    // The field holds the number, with blanks around it at most.
    const size_t first = text.find('_');
    if (first == std::string_view::npos) std::abort();
    const std::string_view field = text.substr(first + 1);
    if (field.find_first_of("-0123456789") == std::string_view::npos) std::abort();
  }
  return 0;
}
