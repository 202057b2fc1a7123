#pragma once
// The number texts the game shows, always in the same form whatever the locale: digits
// grouped by threes with ",", whole numbers rounded half away from zero.
#include <string>

namespace eng {

// Digits grouped by threes with "," and no leading zeros: 1234 -> "1,234", -1234 -> "-1,234".
// 0 gives the empty text (callers that want "0" write it themselves).
std::string FormatGrouped(long long value);
// Rounded half away from zero to a whole number: 51.28 -> "51", 2.5 -> "3", -0.4 -> "0".
std::string FormatFixed0(double value);
// Minutes and seconds, each rounded half away from zero, the seconds padded to two digits:
// (7, 5.3) -> "7:05". Seconds that round up to 60 carry into the minutes: (7, 59.6) -> "8:00".
std::string FormatMinutesSeconds(double minutes, double seconds);
// The shortest text that reads back as the same float: 0.5f -> "0.5", 1.f -> "1".
std::string ShortestFloat(float value);

}  // namespace eng
