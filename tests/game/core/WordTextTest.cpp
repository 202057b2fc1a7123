// Splitting a studied-language text into its word and its pronunciation line.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/core/WordText.h"

namespace qm {
namespace {

TEST(WordTextTest, SplitsWordAndPronunciation) {
  const struct {
    const char* text;
    const char* question;
    std::optional<std::string> pronunciation;
    const char* answer;
  } cases[] = {
      {"김치[kimch'i]", "김치", "[kimch'i]", "김치"},  // both brackets on the line
      {"사과", "사과", std::nullopt, "사과"},          // no bracket: whole
      {"[k]", "[k]", std::nullopt, ""},                // bracket first: no word part
      {"a[b[c]", "a", "[b", "a"},                      // the line stops at a second "["
      {"a[", "a", "[", "a"},
      {"a]b", "a]b", std::nullopt, "a]b"},
      {"", "", std::nullopt, ""},
      {"친구 [ch'in'gu]", "친구 ", "[ch'in'gu]", "친구 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WordText::Question(c.text), c.question) << c.text;
    EXPECT_EQ(WordText::Pronunciation(c.text), c.pronunciation) << c.text;
    EXPECT_EQ(WordText::Answer(c.text), c.answer) << c.text;
  }
}

}  // namespace
}  // namespace qm
