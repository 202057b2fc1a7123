// The story document: the ten lines "/rows/Line_<i>" that the story scene plays. Any text
// gives ten lines, each empty or the Text of its element.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/events/StoryMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    eng::Log::SetQuiet(true);
    return true;
  }();
  (void)quiet;
  qm::StoryMgr story;
  story._dialogText.resize(10);
  story._storyDataTxt.assign(reinterpret_cast<const char*>(data), size);
  story.FillLines();
  return 0;
}
