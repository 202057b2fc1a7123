// The save document a restore downloads (header and data): any text is accepted whole or
// refused with a reason, and what an accepted one writes are keys of the player state in
// their own types, each read back by the writer's own format.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "game/core/SaveDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    eng::Log::SetQuiet(true);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qm::SaveDocument::Reading reading = qm::SaveDocument::Read(text, "com.example.quillmoor");
  if (!reading.Accepted()) {
    if (reading.problem.empty() || !reading.writes.empty()) std::abort();
    return 0;
  }
  if (reading.appId != "com.example.quillmoor") std::abort();
  for (const qm::keys::KeyWrite& write : reading.writes) {
    if (!write._key) std::abort();
    // The value has its key's type (the value's alternatives follow the type's order).
    if (static_cast<size_t>(write._key->_type) != write._value.index()) std::abort();
  }
  return 0;
}
