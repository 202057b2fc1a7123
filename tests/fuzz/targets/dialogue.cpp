// The princess event's dialogue document: any text reads or not; a line it gives names one
// of the scene's two speech boxes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "game/events/PrincessEventMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    eng::Log::SetQuiet(true);
    return true;
  }();
  (void)quiet;
  qm::PrincessEventMgr event;
  event.eventData.assign(reinterpret_cast<const char*>(data), size);
  event._messageGroup.resize(2);
  event._labelDialogText.resize(2);
  event._dialogNextBn.resize(2);
  if (!event.DocumentReads()) return 0;
  for (int row = 0; row < 16; ++row) {
    const auto line = event.CallDialogItem(row);
    if (line && (line->dir < 0 || line->dir >= 2)) std::abort();
  }
  return 0;
}
