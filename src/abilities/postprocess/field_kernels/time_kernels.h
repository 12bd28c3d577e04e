#pragma once

// Times of day, often behind a date, turned into hour, minute and second of two digits each
// (missing minutes and seconds after a found field become "00"). Byte-wise digit tests; the
// patterns and splits read characters and throw std::range_error on text that is not valid UTF-8.

#include <string>
#include <vector>

namespace qal_lunvek {

// Hour, minute, second; a field may be empty.
using time_triple = std::vector<std::string>;

// [hour, minute, second] of `text`: the part after its date, narrowed to the first time layout
// that matches, parsed by that layout's parser (general_time when none matches) and brought to
// two characters. Never fails on valid UTF-8.
time_triple norm_time_kernel(const std::string& text);

// The text's digit span (ending before a last "分" more than four bytes after the first digit),
// without the date that the first matching date layout finds in it: what follows that date, or
// the whole span without a date.
std::string parse_time(const std::string& text);

// Hour, minute and second at the separators "点:时分秒", from the first piece of two or more bytes.
time_triple dh_sep_dm_sep_ds(const std::string& text);
// Hour and minute at the separators "点:时分", from the first piece of two or more bytes.
time_triple dh_sep_dm(const std::string& text);
// `text` becomes its ASCII digits; with six or more: hour 1-2, minute 3-4, second the rest.
time_triple dh_dm_ds(std::string& text);
// `text` becomes its ASCII digits; with four or more: hour 1-2, minute the rest.
time_triple dh_dm(std::string& text);
// Any other text: pieces at ":时分秒" (numbered from 1), or a run of digits cut into fields.
time_triple general_time(const std::string& text);

}  // namespace qal_lunvek
