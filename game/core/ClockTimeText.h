#pragma once
// The clock-time encoding of stored times ("LastPlayTime"): local time written as
// "MM/dd/yyyy HH:mm:ss" (two-digit month, day, hours on a 24-hour clock, minutes and seconds,
// four-digit year), as in "03/17/2016 22:37:44", and only in that form. Reading is general, so
// a restored or hand-edited value still counts: the same form without zero padding, without
// seconds or with AM/PM ("3/17/2016 10:37:44 PM"), a date alone (midnight), and ISO 8601
// ("2016-03-17T22:37:44", with a fraction of a second, and with "Z" or an offset such as
// "+09:00", which is converted to local time). Month first, whatever the machine's locale.
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/WallClock.h"

namespace qm {

class ClockTimeText {
 public:
  static std::string Format(const eng::LocalDateTime& time);
  // The local time the text names; nullopt unless it has one of the forms above and names a
  // real date and time of day. Blanks around it are ignored.
  static std::optional<eng::LocalDateTime> Parse(std::string_view text);

  // The day stamp of the daily habits ("RecDate", "RecDateDailyGold"): month and day without
  // leading zeros and without the year, as in "3/17". Stamps are only compared for equality;
  // stored ones carry no year, so neither does a new one.
  static std::string DayStamp(const eng::LocalDateTime& time);
  // Today's stamp by the local clock.
  static std::string Today();
};

}  // namespace qm
