// A word's learning record as the store holds it ("asked,right,last,critical,box,due,review"):
// any text is a record or none; a record read keeps its bounds and reads back from its own
// text unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/core/WordRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<qm::WordRecord> record = qm::records::Decode(text);
  if (!record) return 0;
  const qm::WordRecord& r = *record;
  if (r.asked < 0 || r.right < 0 || r.right > r.asked || r.lastAnswer < 0) std::abort();
  if (r.box < 0 || r.box > qm::records::kBoxCount) std::abort();
  const std::optional<qm::WordRecord> again = qm::records::Decode(qm::records::Encode(r));
  if (!again || !(*again == r)) std::abort();
  return 0;
}
