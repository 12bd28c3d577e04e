// Date, validity and time rules: dates rewritten with 年月日 or a separator, validity ends given as
// a number of years turned into dates, times laid out by a template, ranges split into start and
// end, and a missing time marked. Each works on copies of its fields (rule_frame.h).

#include <charconv>
#include <climits>
#include <cstdint>
#include <iostream>

#include "abilities/postprocess/field_kernels/char_class_kernels.h"
#include "abilities/postprocess/field_kernels/date_kernels.h"
#include "abilities/postprocess/field_kernels/date_range_kernels.h"
#include "abilities/postprocess/field_kernels/time_kernels.h"
#include "abilities/postprocess/general_vert_conf.h"
#include "abilities/postprocess/kv_field_access.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "abilities/postprocess/rule_frame.h"
#include "core/utils/str_helper.h"

namespace qal_lunvek {

namespace {

const std::string kYearMark = "年";

// The literal of the first option key (printed), or `fallback` when the step lists no key. An
// absent key gives the empty text. Read once the inputs are loaded, so a rule without a record or
// inputs reads and prints no option.
std::string first_option(const std::vector<std::string>& conf_key, const PacketData& packet,
                         const std::string& fallback) {
    if (conf_key.empty()) return fallback;
    const std::string value =
        load_str_conf(conf_key[0], packet.get_element<general_vert_conf_map>("conf_content", {}));
    std::cout << "conf_key: " << conf_key[0] << "; value: " << value << '\n';
    return value;
}

std::string open_validity_word(const std::string& text) {
    std::string word;
    for (const char* candidate : {"长期", "永久"})
        if (text.find(candidate) != std::string::npos) word = candidate;  // both: 永久
    return word;
}

// An end that counts years after the start: at most three digits, all before its first 年
// ("10年", "有效期20年"). A full date written with 年 is no such count.
bool is_year_count(const std::string& end, std::string& digits) {
    const size_t mark = end.find(kYearMark);
    if (mark == std::string::npos) return false;
    digits = parse_digit(end);
    return !digits.empty() && digits.size() <= 3 && parse_digit(end.substr(mark)).empty();
}

// The value an atoi reading gives (blanks, a sign, the leading digits; 0 without digits), in
// 64 bits; false when the digits do not fit.
bool leading_integer(const std::string& text, int64_t& value) {
    size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string::npos) i = text.size();
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    uint64_t magnitude = 0;
    const auto parsed = std::from_chars(first, last, magnitude);
    if (parsed.ec == std::errc::result_out_of_range || magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
    value = parsed.ec == std::errc() ? static_cast<int64_t>(magnitude) : 0;
    if (negative) value = -value;
    return true;
}

bool in_int_range(int64_t value) { return value >= INT_MIN && value <= INT_MAX; }

// The end that lies `years` after the start `start`, year-month-day; false (end unchanged) when
// the start has no year or a value or the sum leaves the int range.
bool end_after_years(const std::string& start, const std::string& years, std::string& end) {
    const date_triple date = norm_date_kernel(start);
    if (date[0].empty()) return false;
    int64_t a = 0;
    int64_t b = 0;
    if (!leading_integer(date[0], a) || !leading_integer(years, b)) return false;
    if (!in_int_range(a) || !in_int_range(b) || !in_int_range(a + b)) return false;
    end = std::to_string(a + b) + "-" + date[1] + "-" + date[2];
    return true;
}

// The template cut at its stars: the text before each star, then the text after the last one
// (a piece only when the template does not end with a star), then one empty piece. An empty
// template lays out as "*:*".
std::vector<std::string> template_pieces(const std::string& layout) {
    std::vector<std::string> pieces;
    boost_split(pieces, layout, "*", true, false);
    if (pieces.empty()) return {"", ":", ""};
    pieces.emplace_back();
    return pieces;
}

}  // namespace

int PostprocessAbility::single_norm_date(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                         PacketData& packet, const std::vector<std::string>& conf_key) {
    return run_on_field_copies(input, output, packet, [&](ocr_result_lists& lists) {
        const std::string separator = first_option(conf_key, packet, "ch");
        std::cout << "enter single_norm_date" << '\n';
        for (auto& list : lists) {
            for (tesk::OcrResult& result : list) {
                std::cout << "value: " << result.text << '\n';
                std::string written = open_validity_word(result.text);
                if (written.empty()) {
                    std::cout << "norm_date_kernel before hook: " << result.text << '\n';
                    const date_triple date = norm_date_kernel(result.text);
                    written = separator == "ch" ? date[0] + "年" + date[1] + "月" + date[2] + "日"
                                                : date[0] + separator + date[1] + separator + date[2];
                    std::cout << "norm_date_kernel after hook: " << written << '\n';
                }
                result.text = written;
            }
        }
        return 0;
    });
}

int PostprocessAbility::single_norm_valid_date(const std::vector<std::string>& input,
                                               const std::vector<std::string>& output, PacketData& packet,
                                               const std::vector<std::string>&) {
    return run_on_field_copies(input, output, packet, [](ocr_result_lists& lists) {
        if (lists.size() != 2 || lists[1].empty()) return -1;
        const std::vector<tesk::OcrResult>& starts = lists[0];
        std::vector<tesk::OcrResult>& ends = lists[1];
        for (size_t i = 0; i < ends.size() && i < starts.size(); ++i) {
            std::string& end = ends[i].text;
            std::cout << "end_date: " << end << '\n';
            std::string years;
            if (is_year_count(end, years) && end_after_years(starts[i].text, years, end))
                std::cout << "end_date: " << end << '\n';
        }
        return 0;
    });
}

int PostprocessAbility::single_norm_time(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                         PacketData& packet, const std::vector<std::string>& conf_key) {
    return run_on_field_copies(input, output, packet, [&](ocr_result_lists& lists) {
        const std::vector<std::string> pieces = template_pieces(first_option(conf_key, packet, "*:*"));
        std::cout << "vec_str:" << '\n';
        for (const std::string& piece : pieces) std::cout << piece << '\n';
        for (auto& list : lists) {
            for (tesk::OcrResult& result : list) {
                const time_triple time = norm_time_kernel(result.text);
                std::string laid_out = pieces[0];
                for (size_t k = 1; k <= 3 && k < pieces.size(); ++k) laid_out += time[k - 1] + pieces[k];
                result.text = laid_out;
            }
        }
        return 0;
    });
}

int PostprocessAbility::single_split_date(const std::vector<std::string>& input,
                                          const std::vector<std::string>& output, PacketData& packet,
                                          const std::vector<std::string>&) {
    if (!packet.has_element("kv_results")) return 0;
    general_vertical_kv_ret* kv = packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr);
    if (input.size() != 1) std::cout << "input size" << input.size() << " is unvalid" << '\n';
    if (output.size() != 2) std::cout << "output size" << output.size() << " is unvalid" << '\n';
    ocr_result_lists lists;
    if (load_input(input, kv, lists) != 0 || lists.empty()) return -1;
    ocr_result_lists ends(output.size());
    for (const auto& list : lists) {
        for (const tesk::OcrResult& result : list) {
            std::cout << "value: " << result.text << '\n';
            const std::vector<std::string> sides = split_date_kernel(result.text);
            for (size_t i = 0; i < 2 && i < ends.size(); ++i) {
                tesk::OcrResult copy = result;
                copy.text = sides[i];
                std::cout << "vec value: " << copy.text << '\n';
                ends[i].push_back(std::move(copy));
            }
        }
    }
    return save_output(output, kv, ends) == 0 ? 0 : -1;
}

int PostprocessAbility::single_append_time(const std::vector<std::string>& input,
                                           const std::vector<std::string>& output, PacketData& packet,
                                           const std::vector<std::string>&) {
    return run_on_field_copies(input, output, packet, [](ocr_result_lists& lists) {
        for (auto& list : lists) {
            for (tesk::OcrResult& result : list) {
                std::cout << "append_time: " << result.text << '\n';
                if (result.text.find(':') == std::string::npos) result.text += " --:--";
                std::cout << "append_time: " << result.text << '\n';
            }
        }
        return 0;
    });
}

}  // namespace qal_lunvek
