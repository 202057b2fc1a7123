// The stored clock-time form "MM/dd/yyyy HH:mm:ss": written exactly, read back in it and in
// the other common forms of a date and time, and nothing that names no real time accepted.
#include <gtest/gtest.h>

#include "game/core/ClockTimeText.h"

namespace qm {
namespace {

using eng::LocalDateTime;

// The braces give year, month, day, hour, minute and second in that order. The second date has a
// one-digit day, hour, minute and second, so it shows the zero padding there.
TEST(ClockTimeText, WritesTwoDigitFieldsMonthFirst) {
  EXPECT_EQ(ClockTimeText::Format(LocalDateTime{2016, 3, 17, 22, 37, 44}), "03/17/2016 22:37:44");
  EXPECT_EQ(ClockTimeText::Format(LocalDateTime{2024, 11, 5, 7, 8, 9}), "11/05/2024 07:08:09");
}

// The last two dates lie seven years apart yet share the stamp 11/5, so a stamp tells days apart
// only within one year.
TEST(ClockTimeText, DayStampsHaveNoLeadingZerosAndNoYear) {
  EXPECT_EQ(ClockTimeText::DayStamp(LocalDateTime{2016, 3, 17, 22, 37, 44}), "3/17");
  EXPECT_EQ(ClockTimeText::DayStamp(LocalDateTime{2024, 11, 5}), "11/5");
  EXPECT_EQ(ClockTimeText::DayStamp(LocalDateTime{2031, 11, 5}), "11/5");
}

// The fields are checked one by one, because a month and day swapped in both Parse and Format
// would cancel out in a plain round trip.
TEST(ClockTimeText, ReadsBackWhatItWrites) {
  const auto t = ClockTimeText::Parse("03/17/2016 22:37:44");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->month, 3);
  EXPECT_EQ(t->day, 17);
  EXPECT_EQ(t->year, 2016);
  EXPECT_EQ(t->hour, 22);
  EXPECT_EQ(t->minute, 37);
  EXPECT_EQ(t->second, 44);
  EXPECT_TRUE(ClockTimeText::Parse("02/29/2024 00:00:00"));  // a leap day
}

// 12 AM becomes hour 0, while 12:30 PM stays hour 12. An offset is taken off to reach UTC, which
// is then turned into local time: 07:37:44+09:00 on the 18th is 22:37:44 UTC on the 17th.
TEST(ClockTimeText, ReadsTheOtherCommonFormsOfTheSameTime) {
  const LocalDateTime evening{2016, 3, 17, 22, 37, 44};
  // 2016-03-17 22:37:44 UTC, as this machine's local time.
  const LocalDateTime utc = LocalDateTime::FromEpoch(1458254264);
  struct Case {
    const char* text;
    LocalDateTime expected;
  } cases[] = {
      {"3/17/2016 22:37:44", evening},
      {"3/7/2016 9:05:06", {2016, 3, 7, 9, 5, 6}},
      {"03/17/2016 10:37:44 PM", evening},
      {"3/17/2016 10:37:44 pm", evening},
      {"3/17/2016 10:37:44PM", evening},
      {"03/17/2016 12:00:00 AM", {2016, 3, 17, 0, 0, 0}},
      {"03/17/2016 12:30:00 PM", {2016, 3, 17, 12, 30, 0}},
      {"03/17/2016 22:37", {2016, 3, 17, 22, 37, 0}},
      {"3/17/2016", {2016, 3, 17, 0, 0, 0}},
      {" 03/17/2016 22:37:44 ", evening},
      {"2016-03-17T22:37:44", evening},
      {"2016-03-17 22:37:44", evening},
      {"2016-03-17T22:37:44.1234567", evening},
      {"2016-03-17", {2016, 3, 17, 0, 0, 0}},
      {"2016-03-17T22:37:44Z", utc},
      {"2016-03-18T07:37:44+09:00", utc},
      {"2016-03-18T07:37:44+0900", utc},
      {"2016-03-17T17:37:44-05", utc},
  };
  for (const Case& c : cases) {
    const auto t = ClockTimeText::Parse(c.text);
    // A failed parse must end the test here, since the next line dereferences the result.
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(ClockTimeText::Format(*t), ClockTimeText::Format(c.expected)) << c.text;
  }
}

// Days are held to the length of their month, so 02/29 fails in 2023. With AM or PM the hour must
// be 1 to 12, and a dashed date needs a two-digit month although the slash form does not.
TEST(ClockTimeText, RefusesWhatNamesNoRealTime) {
  for (const char* text :
       {"", "0", "yesterday", "17/03/2016 22:37:44", "03/17/16 22:37:44", "03-17-2016 22:37:44",
        "02/29/2023 12:00:00", "04/31/2024 12:00:00", "00/10/2024 12:00:00",
        "05/00/2024 12:00:00", "05/10/2024 24:00:00", "05/10/2024 12:60:00",
        "05/10/2024 12:00:60", "+5/10/2024 12:00:00", "05/10/2024 13:00:00 PM",
        "05/10/2024 0:30:00 AM", "05/10/2024 12:00:00 XM", "05/10/2024 12", "2016-3-17T22:37:44",
        "2016-03-17T22:37:44+24:00", "2016-03-17T22:37:44 Z", "2016-03-17T22:37:44.", "2016-03-17T"}) {
    EXPECT_FALSE(ClockTimeText::Parse(text)) << text;
  }
}

}  // namespace
}  // namespace qm
