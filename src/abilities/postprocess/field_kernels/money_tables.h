#pragma once

// Constant tables shared by the field kernels: month abbreviations and numeral look-alikes for the
// date kernels, capital-numeral digits and units for the amount kernels. Built from constants at
// library load and never changed, so any thread may read them without a lock.

#include <array>
#include <map>
#include <string>

namespace qal_lunvek {

// "JAN".."DEC" (upper case only) to "01".."12". Ordered: walking it visits APR, AUG, DEC, FEB, JAN,
// JUL, JUN, MAR, MAY, NOV, OCT, SEP, and the month matching keeps the first of equally close keys.
extern const std::map<std::string, std::string> month_abbr_map;

// One numeral character to one digit: 一..九 and 零, plus the look-alikes "-" (a one), "O", "o"
// and the ideographic zero U+3007 (all zero). No entry for 十, 廿 or 卅.
extern const std::map<std::wstring, std::wstring> chnum_digit_map;

// Unit after a non-zero digit, by the count of digits from it to the end of its group (itself
// included): "" "" 拾 佰 仟. Index 0 is never used.
extern const std::array<std::string, 5> money_place_units;

// Unit after a group of four digits, by the count of groups from it to the end of the integer part
// (itself included): "" 圆 万 亿 兆. 圆 is U+5706, not 元.
extern const std::array<std::string, 5> money_group_units;

// Capital digits 零..玖 by digit value.
extern const std::array<std::string, 10> money_digit_table;

// Capital digits 壹..玖 (no 零): a character's value is its index plus one.
extern const std::array<std::wstring, 9> money_digit_wtable;

// The value 1..9 of a capital digit, 0 for any other character (零 included).
int money_digit_value(wchar_t c);

}  // namespace qal_lunvek
