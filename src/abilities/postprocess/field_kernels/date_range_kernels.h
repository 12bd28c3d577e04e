#pragma once

// Date ranges (validity periods) divided into start and end, each normalised as
// year-month-day, with " hour:minute" when that end holds a time.

#include <string>
#include <vector>

namespace qal_lunvek {

// [start, end] of `text` (a leading ":" dropped): divided at its first 至, else at its only "-"
// when that stands strictly between 40 % and 60 % of the bytes or when both its sides read as
// dates (year, month and day, or 长期 / 永久), else into two halves that share two characters.
// Each end becomes norm_date_kernel's fields joined with "-", followed by one blank and the
// hour:minute of norm_time_kernel when the end holds ":", 时 or 分 or a last piece of five or more
// digits (its last four read as the time) that are not just the date's own digits ("20190101").
// Empty text gives two empty texts. Never fails on valid UTF-8; throws std::range_error on
// invalid UTF-8.
std::vector<std::string> split_date_kernel(const std::string& text);

}  // namespace qal_lunvek
