// The post file the lobby's mailbox downloads: any text gives its posts in order up to the
// first that does not read, and the store version it names; and a version is compared with
// the running game's.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "game/events/PostMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    eng::Log::SetQuiet(true);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qm::PostMgr::PostFile file = qm::PostMgr::ReadPostFile(text);
  if (!file.parsed && (!file.posts.empty() || file.complete)) std::abort();
  int previous = -1;
  for (const qm::PostMgr::Post& post : file.posts) {
    if (post.index < 0 || post.index >= qm::PostMgr::kPostIndexEnd) std::abort();
    if (post.index < previous) std::abort();
    previous = post.index;
  }
  return 0;
}
