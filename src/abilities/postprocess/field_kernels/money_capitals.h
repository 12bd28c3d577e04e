#pragma once

// Amounts in Chinese capital numerals (壹佰贰拾叁圆肆角伍分): cleaning a recognised text and
// converting both ways between capitals and figures, with the smaller steps they are built from.
// Functions that read capitals take UTF-8 and throw std::range_error on text that is not valid
// UTF-8; nothing else fails.

#include <string>
#include <vector>

namespace qal_lunvek {

// Only the capital digits and units of `text`, cut after the first 整 (else the first 分) and
// ended with 整 after a final 圆/元; a 负 before the first kept character stays in front. The empty
// string when at most one such character is found.
std::string parse_big_money(std::string text);

// The amount `big` in figures: an integer text under "NO_POINT" or when what follows the integer
// part holds neither 角 nor 分, else two decimals, exact to the cent. Without 圆 or 元 the integer
// part ends where the fraction begins. A leading 负 gives "-", except on a zero amount.
std::string convert_big2small_money(std::string big, const std::string& mode);

// The amount `small` in capital numerals: one 负 per "-", the fraction cut (not rounded) after two
// digits. The empty string (and a line on standard output) for a text without digits or points,
// or with more than twelve significant integer digits.
std::string convert_small2big_money(std::string small);

// Appends to `pieces` the runs of `text` between `separator`s, empty runs included, but none after
// a final separator; an empty text appends nothing.
void split(std::string text, char separator, std::vector<std::string>& pieces);

// The digit groups of an integer part: a short first group of (length mod 4), then fours.
std::vector<std::string> csplit(std::string digits);

// One group of at most four ASCII digits in capitals (1010 gives 壹仟零壹拾, 0000 gives ""). The
// empty string for a longer group or one holding anything but digits.
std::string cschange(std::string group);

// The value 0..9999 of one group of capitals (叁拾伍 is 35, 拾 is 10).
int esplit(std::wstring group);

}  // namespace qal_lunvek
