#pragma once

// Dates in the layouts a recogniser reads (figures with separators or 年月日, month abbreviations,
// Chinese numerals, free form) turned into year, month and day, then repaired by validatable.
// Positions count bytes of the UTF-8 text, except in cy_cm_cd, which counts characters. Every
// function throws std::range_error on text that is not valid UTF-8 where it reads characters.

#include <string>
#include <vector>

namespace qal_lunvek {

struct RegexMatch;

// Year, month and day; each empty or the part found (normally ASCII digits). For an open-ended
// validity: the word 长期 or 永久 and two empty strings.
using date_triple = std::vector<std::string>;

// The layout of the first of the five date patterns that matches anywhere in `wide`: "dy_dm_dd",
// "dm_dd", "dd_am_dy", "dd_am" or "cy_cm_cd", with `match` set; "unknow" when none matches (or
// a search stops at its limit), `match` then unspecified. Patterns are compiled once.
std::string find_date_layout(const std::wstring& wide, RegexMatch& match);

// The date of one field's text: 长期 / 永久 when the text holds the word (长期 first); three empty
// strings for an empty text; else the parser of the text's layout on the upper-cased text,
// repaired by validatable.
date_triple norm_date_kernel(const std::string& text);

// Layout parsers, on upper-cased text. Each returns three strings, empty where nothing was found.
// Figures with separators or 年月日, year first.
date_triple dy_dm_dd(const std::string& text);
// Month and day with separators; no year.
date_triple dm_dd(const std::string& text);
// Day and month abbreviation ("5MAR"); no year.
date_triple dd_am(const std::string& text);
// Day, month abbreviation and year ("12MAR2019").
date_triple dd_am_dy(const std::string& text);
// Chinese numerals with 年月日 ("二〇二〇年十二月廿五日").
date_triple cy_cm_cd(const std::string& text);
// Any other text: figures split at "./-年月", or a run of digits read as YYYYMMDD.
date_triple general_date(const std::string& text);

// The month "01".."12" of the first abbreviation key (in map order) within two edits of
// `letters` at the smallest distance; "" when none is.
std::string alphabet_month_match(const std::string& letters);

// The characters of `text` in the numeral set 零〇0Oo一-二三四五六七八九十廿卅, in order.
std::string parse_chnum(const std::string& text);

// `text` with every numeral look-alike of chnum_digit_map replaced by its digit; 十, 廿 and 卅
// and every other character pass through.
std::string chnum2digit(const std::string& text);

// The bytes "A" to "Z" of `text`, in order.
std::string parse_up_alphabet(const std::string& text);

}  // namespace qal_lunvek
