// Whole texts read as finite numbers, in the one plain form, on every standard library.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "engine/core/NumberText.h"

namespace eng {
namespace {

TEST(NumberText, ReadsThePlainFormAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"0", 0.0},
      {"-2", -2.0},
      {"0.25", 0.25},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"-1.5E-2", -0.015},
      {"2e+2", 200.0},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"0x10", std::nullopt},
      {"1,5", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1e999", std::nullopt},
      {"--1", std::nullopt},
      {"1.2.3", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    const std::optional<double> read = ParseFiniteDouble(c.text);
    EXPECT_EQ(read.has_value(), c.value.has_value());
    if (read && c.value) {
      EXPECT_DOUBLE_EQ(*read, *c.value);
    }
  }
}

TEST(NumberText, FloatsRoundOnceAndRefuseWhatFloatCannotHold) {
  ASSERT_TRUE(ParseFiniteFloat("0.1"));
  EXPECT_EQ(*ParseFiniteFloat("0.1"), 0.1f);
  EXPECT_EQ(*ParseFiniteFloat("3.4028234e38"), std::numeric_limits<float>::max());
  EXPECT_FALSE(ParseFiniteFloat("1e39"));  // beyond float, though a double holds it
  EXPECT_TRUE(ParseFiniteDouble("1e39"));
  // A text of the number alone: embedded zero bytes do not end it early.
  EXPECT_FALSE(
      ParseFiniteDouble(std::string("1\0"
                                    "2",
                                    3)));
}

}  // namespace
}  // namespace eng
