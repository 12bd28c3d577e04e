#pragma once

// Repair of a parsed date: a four-digit year, a two-digit month and day, with the common
// misreadings mended. The one outside input is the clock, through a replaceable year source.

#include <string>
#include <vector>

namespace qal_lunvek {

// The calendar year now in the local time zone (time + localtime_r).
int local_calendar_year();

// The source of the current year that validatable uses; nullptr restores local_calendar_year.
// Meant for tests that fix the clock; safe to call while other threads validate dates.
using current_year_source = int (*)();
void set_current_year_source(current_year_source source);

// Repairs date[0..2] (year, month, day) in place and returns a copy of the list. Only fields that
// are non-empty on entry are written: a one-character year becomes the current year, a year is cut
// to its century ("19"/"20") and four characters, a month or day gets its leading "0", an "8" read
// for a leading "0" and a day of 32..39 are mended. Works on whole characters, so a valid UTF-8
// field stays valid; throws std::range_error for a field that is not valid UTF-8. A list shorter
// than three comes back unchanged.
std::vector<std::string> validatable(std::vector<std::string>& date);

}  // namespace qal_lunvek
