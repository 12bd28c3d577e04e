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
            if (digits.size() >= 5) {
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
    const size_t dash = t.find('-');
    if (to != std::string::npos) {
        std::cout << "has 至" << '\n';
        start = t.substr(0, to);
        end = t.substr(to + to_mark.size());
    } else if (dash != std::string::npos && std::count(t.begin(), t.end(), '-') == 1 &&
               divides_near_middle(dash, t.size())) {
        start = t.substr(0, dash);
        end = t.substr(dash + 1);
    } else {
        // Two halves that share two characters, so a divider near the middle falls in both.
        const std::wstring wide = str2wstr(t);
        const size_t h = wide.size() / 2;
        start = wstr2str(wide.substr(0, std::min(h + 1, wide.size())));
        end = wstr2str(wide.substr(h == 0 ? 0 : h - 1));
    }
    return {normalise_end(start), normalise_end(end)};
}

}  // namespace qal_lunvek
