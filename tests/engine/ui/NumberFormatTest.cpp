// The game's number texts: grouping, whole-number rounding, minutes:seconds, shortest floats.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/services/NumberFormat.h"

namespace eng {
namespace {

// Each test runs a table of inputs through one formatter and compares the result with the exact
// text. The checks are non-fatal, so a failing row prints its input and the later rows still run.
TEST(NumberFormat, GroupsDigitsByThreesAndLeavesZeroEmpty) {
  // Zero gives no text at all, not "0". The smallest long long has no positive counterpart in its
  // type, so grouping cannot simply negate the value first.
  const struct {
    long long value;
    const char* text;
  } cases[] = {
      {0, ""},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {1234, "1,234"},
      {150000, "150,000"},
      {12345678, "12,345,678"},
      {-1234, "-1,234"},
      {-999, "-999"},
      {std::numeric_limits<long long>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGrouped(c.value), c.text) << c.value;
}

TEST(NumberFormat, WholeNumbersRoundHalfAwayFromZero) {
  // 2.5 giving "3" rules out rounding halves to even, which would give "2". A negative that rounds
  // to zero loses its sign: -0.4 gives "0".
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {51.28, "51"},  {2.5, "3"},  {3.5, "4"}, {0.5, "1"},   {0.49, "0"},
      {-2.5, "-3"},   {-0.4, "0"}, {0, "0"},   {100, "100"}, {1234567.5, "1234568"},
      {51.28f, "51"},  // a float widened on the way in rounds the same
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFixed0(c.value), c.text) << c.value;
}

TEST(NumberFormat, MinutesAndSecondsPadSecondsAndCarryAFullMinute) {
  // Seconds are rounded before they are split off: 59.6 becomes 60, which carries, so 7 minutes
  // turn into "8:00".
  const struct {
    double minutes, seconds;
    const char* text;
  } cases[] = {
      {7, 5.3, "7:05"}, {7, 0, "7:00"},    {0, 59.4, "0:59"},
      {9, 10, "9:10"},  {7, 59.6, "8:00"},  // rounds up to a whole minute rather than showing
                                            // "7:60"
      {0, 0.5, "0:01"}, {10, 0, "10:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatMinutesSeconds(c.minutes, c.seconds), c.text) << c.minutes << " " << c.seconds;
  }
}

TEST(NumberFormat, ShortestFloatReadsBackAsTheSameFloat) {
  // 0.15f widened to double is no longer exactly 0.15, so the shortest digits must be sought at
  // float precision. Negative zero prints without its sign.
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.5f, "0.5"}, {1.f, "1"},     {1.5f, "1.5"},     {0.15f, "0.15"},
      {-0.f, "0"},   {120.f, "120"}, {-2.25f, "-2.25"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortestFloat(c.value), c.text) << c.value;
}

TEST(NumberFormat, NonFiniteValuesHaveAName) {
  EXPECT_EQ(FormatFixed0(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(ShortestFloat(-std::numeric_limits<float>::infinity()), "-Infinity");
}

}  // namespace
}  // namespace eng
