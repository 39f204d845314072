// Dates of the XML encoding: "YYYY-MM-DDTHH:MM:SSZ" in UTC, converted to and
// from seconds since 2001-01-01 00:00:00 UTC with proleptic Gregorian
// arithmetic of our own, so that every year from 0000 to 9999 works (the C
// library's time_t conversions stop far earlier on some systems).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nyx::plist::detail {

// Reads "YYYY", optionally followed by "-MM", "-DD", "THH", ":MM" and ":SS"
// in that order, then "Z" (missing fields are the start of their period).
// Fields out of range (month 13, 30 February, hour 24) are refused.
std::optional<double> secondsFromIso8601(std::string_view text);

// Appends the date rounded down to the whole second; false, appending
// nothing, outside the years 0000 to 9999 and for NaN.
bool appendIso8601(std::string& out, double seconds);

} // namespace nyx::plist::detail
