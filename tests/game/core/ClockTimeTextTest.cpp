// The stored clock-time form "MM/dd/yyyy HH:mm:ss": written and read back exactly, and
// nothing else accepted.
#include <gtest/gtest.h>

#include "game/core/ClockTimeText.h"

namespace qm {
namespace {

using eng::LocalDateTime;

TEST(ClockTimeText, WritesTwoDigitFieldsMonthFirst) {
  EXPECT_EQ(ClockTimeText::Format(LocalDateTime{2016, 3, 17, 22, 37, 44}), "03/17/2016 22:37:44");
  EXPECT_EQ(ClockTimeText::Format(LocalDateTime{2024, 11, 5, 7, 8, 9}), "11/05/2024 07:08:09");
}

TEST(ClockTimeText, DayStampsHaveNoLeadingZerosAndNoYear) {
  EXPECT_EQ(ClockTimeText::DayStamp(LocalDateTime{2016, 3, 17, 22, 37, 44}), "3/17");
  EXPECT_EQ(ClockTimeText::DayStamp(LocalDateTime{2024, 11, 5}), "11/5");
  EXPECT_EQ(ClockTimeText::DayStamp(LocalDateTime{2031, 11, 5}), "11/5");
}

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

TEST(ClockTimeText, RefusesEveryOtherForm) {
  for (const char* text :
       {"", "0", "17/03/2016 22:37:44", "3/17/2016 22:37:44", "03/17/16 22:37:44",
        "03/17/2016 22:37", "03/17/2016 10:37:44 PM", "2016-03-17T22:37:44", "03-17-2016 22:37:44",
        " 03/17/2016 22:37:44", "03/17/2016 22:37:44 ", "02/29/2023 12:00:00",
        "04/31/2024 12:00:00", "00/10/2024 12:00:00", "05/00/2024 12:00:00", "05/10/2024 24:00:00",
        "05/10/2024 12:60:00", "05/10/2024 12:00:60", "+5/10/2024 12:00:00"}) {
    EXPECT_FALSE(ClockTimeText::Parse(text)) << text;
  }
}

}  // namespace
}  // namespace qm
