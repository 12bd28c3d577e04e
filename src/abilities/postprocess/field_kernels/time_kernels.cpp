/*
 * Turns recognized text into hour, minute and second by narrowing it in stages. norm_time_kernel
 * first calls parse_time, which cuts the text to its digit span and drops what ends with a date,
 * then tries four patterns in order and hands the matched part to the parser for that layout. Text
 * that fits no pattern goes to general_time, which cuts at separators or by digit count. The
 * parsers return three raw fields, and the end of norm_time_kernel brings these to two characters
 * and fills gaps.
 */
#include "abilities/postprocess/field_kernels/time_kernels.h"

#include <array>
#include <iostream>

#include "abilities/postprocess/field_kernels/bounded_regex.h"
#include "abilities/postprocess/field_kernels/char_class_kernels.h"
#include "abilities/postprocess/field_kernels/date_kernels.h"
#include "core/utils/str_helper.h"
#include "core/utils/utf8_codec.h"

namespace qal_lunvek {
namespace {

enum class TimeLayout { kHourMinuteSecondSeparated, kHourMinuteSeparated, kHourMinuteSecond, kHourMinute };

// One trial: the layout chooses the parser, while the type is only the name written to the output.
struct TimePattern {
    TimeLayout layout;
    const char* type;
    BoundedRegex regex;
};

// In order of trial. A leading run of dots, as a wider form of these patterns allows, changes
// neither whether they match nor where the match ends; it would only put the dots into the hour
// ("2019.08.01.12:30" has ".12:30" after its date) and cost quadratic time on long dot runs.
const std::array<TimePattern, 4>& time_patterns() {
    // Longer forms stand before shorter ones: tried first, the second pattern would take "12:30"
    // out of "12:30:45" and lose the seconds. Separated forms stand before digit runs, since the
    // last pattern would find "2019" in "2019 12:30". The static array compiles the patterns once,
    // on first use.
    static const std::array<TimePattern, 4> patterns = {{
        {TimeLayout::kHourMinuteSecondSeparated, "dh_sep_dm_sep_ds",
         BoundedRegex(L"[0-2][0-9][点时:][0-5][0-9][分:][0-5][0-9][秒]{0,1}")},
        {TimeLayout::kHourMinuteSeparated, "dh_sep_dm", BoundedRegex(L"[0-2][0-9][点时:][0-5][0-9][分]{0,1}")},
        {TimeLayout::kHourMinuteSecond, "dh_dm_ds", BoundedRegex(L"[0-2][0-9][0-5][0-9][0-5][0-9]")},
        {TimeLayout::kHourMinute, "dh_dm", BoundedRegex(L"[0-2][0-9][0-5][0-9]")},
    }};
    return patterns;
}

time_triple split_from_first_long_piece(const std::string& text, const std::string& separators, size_t fields) {
    std::vector<std::string> pieces;
    boost_split(pieces, text, separators, true, true);
    size_t i = 0;
    while (i < pieces.size() && pieces[i].size() < 2) ++i;
    // The triple starts as three empty fields, so with `fields` at 2, or with too few pieces, the
    // rest stays empty for the caller to fill.
    time_triple time(3);
    for (size_t f = 0; f < fields && i + f < pieces.size(); ++f) time[f] = pieces[i + f];
    return time;
}

// A field of three or more characters keeps two: the first two when it starts below `threshold`,
// else the two after its first. One character gets a leading "0".
void to_two_characters(std::string& field, char threshold) {
    if (field.size() >= 3) {
        // With threshold '3' an hour "123" becomes "12", and "812" also becomes "12", from its
        // last two characters.
        const bool below = static_cast<unsigned char>(field[0]) < static_cast<unsigned char>(threshold);
        field = below ? field.substr(0, 2) : field.substr(1, 2);
    } else if (field.size() == 1) {
        field = "0" + field;
    }
}

}  // namespace

std::string parse_time(const std::string& text) {
    size_t first = 0;
    size_t end = text.size();
    const size_t first_digit = text.find_first_of("0123456789");
    // Without a digit the span stays the whole text. Digits are single bytes in UTF-8, so a cut
    // beside them cannot split a character.
    if (first_digit != std::string::npos) {
        first = first_digit;
        end = text.find_last_of("0123456789") + 1;
    }
    const size_t minute_mark = text.rfind("分");
    // In "12点30分45" the mark is at byte 7, past byte 4 and before the end at 10, so the span
    // becomes "12点30". In "8分20" the mark is at byte 1 and nothing is cut.
    if (minute_mark != std::string::npos && minute_mark > first + 4 && minute_mark < end) end = minute_mark;
    const std::wstring working = str2wstr(text.substr(first, end - first));

    RegexMatch match;
    const std::string type = find_date_layout(working, match);
    const bool dated = type != "unknow";
    std::cout << "date type: " << type << '\n';
    std::cout << "date_str: " << (dated ? wstr2str(std::wstring(match.text(working))) : std::string()) << '\n';
    // The date's first occurrence is where the leftmost search found it.
    const size_t k = dated ? match.whole.end() : 0;
    // Text in front of the date is dropped along with it. A date that reaches the end of the span
    // leaves an empty string.
    return k < working.size() ? wstr2str(working.substr(k)) : std::string();
}

time_triple norm_time_kernel(const std::string& text) {
    std::string t = parse_time(text);
    std::cout << "valid time: " << t << '\n';
    const std::wstring wide = str2wstr(t);
    const TimePattern* found = nullptr;
    for (const TimePattern& pattern : time_patterns()) {
        RegexMatch match;
        // An outcome other than kMatch moves on to the next pattern. On a match `t` shrinks to the
        // matched part, so the parser sees no text around it.
        if (pattern.regex.search(wide, 0, match) == RegexOutcome::kMatch) {
            found = &pattern;
            t = wstr2str(std::wstring(match.text(wide)));
            break;
        }
    }
    std::cout << "time type: " << (found != nullptr ? found->type : "unknow") << '\n';

    time_triple time;
    if (found == nullptr) {
        time = general_time(t);
    } else {
        switch (found->layout) {
            case TimeLayout::kHourMinuteSecondSeparated: time = dh_sep_dm_sep_ds(t); break;
            case TimeLayout::kHourMinuteSeparated: time = dh_sep_dm(t); break;
            case TimeLayout::kHourMinuteSecond: time = dh_dm_ds(t); break;
            case TimeLayout::kHourMinute: time = dh_dm(t); break;
        }
    }

    // These references need a triple of three elements, which each parser returns even when it
    // finds nothing.
    std::string& hour = time[0];
    std::string& minute = time[1];
    std::string& second = time[2];
    to_two_characters(hour, '3');
    const bool long_minute = minute.size() >= 3;
    to_two_characters(minute, '6');
    // The minute is settled before the second, whose fill depends on it: an hour "12" alone ends
    // as "12", "00", "00". With no hour, an empty minute stays empty.
    if (!long_minute && !hour.empty() && minute.empty()) minute = "00";
    const bool long_second = second.size() >= 3;
    to_two_characters(second, '6');
    if (!long_second && !minute.empty() && second.empty()) second = "00";
    return time;
}

time_triple dh_sep_dm_sep_ds(const std::string& text) { return split_from_first_long_piece(text, "点:时分秒", 3); }

time_triple dh_sep_dm(const std::string& text) { return split_from_first_long_piece(text, "点:时分", 2); }

time_triple dh_dm_ds(std::string& text) {
    text = parse_digit(text);
    time_triple time(3);
    // A match of the six-digit pattern meets this test; for other input with fewer digits all
    // three fields stay empty.
    if (text.size() > 5) {
        time[0] = text.substr(0, 2);
        time[1] = text.substr(2, 2);
        time[2] = text.substr(4);
    }
    return time;
}

time_triple dh_dm(std::string& text) {
    text = parse_digit(text);
    time_triple time(3);
    if (text.size() > 3) {
        time[0] = text.substr(0, 2);
        time[1] = text.substr(2);
    }
    return time;
}

time_triple general_time(const std::string& text) {
    std::vector<std::string> pieces;
    boost_split(pieces, text, ":时分秒", true, true);
    const size_t n = pieces.size();
    time_triple time(3);
    if (n >= 3) {
        // Pieces are counted from 1: the first three when the first holds an hour of two digits,
        // else the last three.
        const size_t from = parse_digit(pieces[0]).size() >= 2 ? 0 : n - 3;
        // For "1:2:3:4" the first piece has one digit, so `from` is 1 and the fields are "2", "3"
        // and "4".
        for (size_t f = 0; f < 3; ++f) time[f] = parse_digit(pieces[from + f]);
    } else if (n == 2) {
        time[0] = parse_digit(pieces[0]);
        time[1] = parse_digit(pieces[1]);
    } else {
        std::string digits = parse_digit(text);
        if (digits.size() > 6) digits = digits.substr(digits.size() - 6);
        if (digits.size() == 6) {
            time[0] = digits.substr(0, 2);
            time[1] = digits.substr(2, 2);
            time[2] = digits.substr(4, 2);
        } else if (digits.size() >= 4) {
            // "98765" gives "98" and "765", and norm_time_kernel later cuts that minute to "65".
            time[0] = digits.substr(0, 2);
            time[1] = digits.substr(2);
        } else {
            // The odd digit goes to the minute: "930" gives "9" and "30", while "5" gives an empty
            // hour and minute "5".
            const size_t h = digits.size() / 2;
            time[0] = digits.substr(0, h);
            time[1] = digits.substr(h);
        }
    }
    return time;
}

}  // namespace qal_lunvek
