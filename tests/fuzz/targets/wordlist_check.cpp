// The word-list check, as the download (every id, non-empty texts) and the stored list's
// reading use it, and the version the list names: any text must be passed or refused with a
// reason, and what passed must hold only what the check promises.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/ui/Utf8.h"
#include "game/core/WordListCheck.h"
#include "game/core/WordListVersion.h"

namespace {

// The shipped list's word count (ids 0 .. 684), and a small one that a fuzzer can fill.
constexpr int kWordCounts[] = {685, 3};

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto strength : {qm::WordListCheck::Strength::Reading,
                              qm::WordListCheck::Strength::Download}) {
    for (const int count : kWordCounts) {
      qm::WordListCheck check(qm::WordListCheck::DefaultLanguages(), count, strength);
      if (!check.Run(text)) {
        Require(!check.Reason().empty());
        continue;
      }
      Require(check.Words().size() <= static_cast<size_t>(qm::WordListCheck::kMaxRows));
      int previous = -1;
      for (const qm::WordListCheck::Word& word : check.Words()) {
        Require(word._id > previous && word._id < count);
        previous = word._id;
        for (const std::string& language : qm::WordListCheck::DefaultLanguages()) {
          const std::string_view value = qm::WordListCheck::Text(word, language);
          Require(eng::utf8::InvalidAt(value) == std::string_view::npos);
          Require(eng::utf8::Count(value) <= qm::WordListCheck::kMaxTextLength);
          Require(value.find_first_of("\r\n") == std::string_view::npos);
          if (strength == qm::WordListCheck::Strength::Download) Require(!value.empty());
        }
      }
    }
  }
  Require(qm::WordListVersion(text) >= 0);
  return 0;
}
