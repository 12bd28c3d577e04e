#include "abilities/postprocess/field_kernels/date_range_kernels.h"

#include <algorithm>
#include <iostream>

#include "abilities/postprocess/field_kernels/char_class_kernels.h"
#include "abilities/postprocess/field_kernels/date_kernels.h"
#include "abilities/postprocess/field_kernels/time_kernels.h"
#include "core/utils/str_helper.h"
#include "core/utils/utf8_codec.h"

namespace qal_lunvek {
namespace {

// A single "-" divides when its position over the length, as a 32-bit float, lies strictly
// between 0.4 and 0.6 compared in double precision: two fifths rounds to just above 0.4 and
// divides, three fifths to just above 0.6 and does not.
bool divides_near_middle(size_t position, size_t length) {
    const float ratio = static_cast<float>(position) / static_cast<float>(length);
    const double widened = static_cast<double>(ratio);
    return widened > 0.4 && widened < 0.6;
}

// Whether the date kernel reads a whole date (year, month and day) or an open-ended validity.
bool reads_as_date(const date_triple& date) {
    return (!date[0].empty() && !date[1].empty() && !date[2].empty()) || date[0] == "长期" || date[0] == "永久";
}

// The two sides of the only "-" of `t`: when it stands near the middle, or wherever it stands when
// both sides read as dates ("2019年01月01日-长期", "2019.01.01-2029.01.01 12:30"). False when `t`
// has no "-", several, or one that divides neither way.
bool divide_at_single_dash(const std::string& t, std::string& start, std::string& end) {
    const size_t dash = t.find('-');
    if (dash == std::string::npos || t.find('-', dash + 1) != std::string::npos) return false;
    start = t.substr(0, dash);
    end = t.substr(dash + 1);
    return divides_near_middle(dash, t.size()) ||
           (reads_as_date(norm_date_kernel(start)) && reads_as_date(norm_date_kernel(end)));
}

std::string normalise_end(const std::string& side) {
    std::cout << "process before: " << side << '\n';
    const date_triple date = norm_date_kernel(side);
    std::string joined = date[0] + "-" + date[1] + "-" + date[2];
    if (side.find(':') != std::string::npos || side.find("时") != std::string::npos ||
        side.find("分") != std::string::npos) {
        const time_triple time = norm_time_kernel(side);
        if (!time[0].empty() || !time[1].empty()) joined += " " + time[0] + ":" + time[1];
    } else {
        // A bare time: the last four of five or more digits in the last piece (after its 日).
        std::vector<std::string> pieces;
        boost_split(pieces, side, "./-年月", true, true);
        if (!pieces.empty()) {
            std::string last = pieces.back();
            const size_t day_mark = last.find("日");
            if (day_mark != std::string::npos) last = last.substr(day_mark + std::string("日").size());
            const std::string digits = parse_digit(last);
            // The digits of an eight-digit date ("20190101") are the date itself, not a time.
            if (digits.size() >= 5 && digits != date[0] + date[1] + date[2]) {
                const std::string clock = digits.substr(digits.size() - 4);
                std::cout << "stime: " << clock << '\n';
                const time_triple time = norm_time_kernel(clock);
                joined += " " + time[0] + ":" + time[1];
            }
        }
    }
    std::cout << "process after: " << joined << '\n';
    return joined;
}

}  // namespace

std::vector<std::string> split_date_kernel(const std::string& text) {
    if (text.empty()) return {"", ""};
    const std::string t = text[0] == ':' ? text.substr(1) : text;
    std::string start;
    std::string end;
    const std::string to_mark = "至";
    const size_t to = t.find(to_mark);
    if (to != std::string::npos) {
        std::cout << "has 至" << '\n';
        start = t.substr(0, to);
        end = t.substr(to + to_mark.size());
    } else if (!divide_at_single_dash(t, start, end)) {
        // Two halves that share two characters, so a divider near the middle falls in both.
        const std::wstring wide = str2wstr(t);
        const size_t h = wide.size() / 2;
        start = wstr2str(wide.substr(0, std::min(h + 1, wide.size())));
        end = wstr2str(wide.substr(h == 0 ? 0 : h - 1));
    }
    return {normalise_end(start), normalise_end(end)};
}

}  // namespace qal_lunvek
