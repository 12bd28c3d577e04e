// Rules that order, pick, filter, fill and delete whole results of the record's fields; none
// changes a result's contents.

#include "abilities/postprocess/rules/order_rules.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <limits>
#include <utility>

#include "abilities/postprocess/field_kernels/char_class_kernels.h"
#include "abilities/postprocess/general_vert_conf.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "abilities/postprocess/rule_frame.h"
#include "abilities/postprocess/stable_merge_sort.h"

namespace qal_lunvek {

namespace {

using result_list = std::vector<tesk::OcrResult>;

// The flags are matched byte for byte. A flag that matches neither name and holds no digit empties
// the list in get_line_with_flag, but leaves the order alone in get_fields_with_flag.
const char* const kMaxScoreFlag = "MAX_SCORE";
const char* const kMaxLengthFlag = "MAX_LENGHT";
// Scores and lengths must beat these to count: the first result always beats the length start,
// and a result scoring -1 or less never becomes the best.
constexpr float kScoreBar = -1.0f;
// Signed, so that -1 lies below the length 0 of an empty text; compared as size_t it would wrap to
// the largest value and no text could beat it.
constexpr int64_t kLengthBar = -1;

// Counts bytes, not characters: three characters of three UTF-8 bytes each measure 9 and beat
// eight ASCII digits.
int64_t text_length(const tesk::OcrResult& r) { return static_cast<int64_t>(r.text.size()); }

// The 0-based position a flag of digits names; false when it holds no digit. A value too large
// for size_t saturates: it lies past every list either way.
bool flag_position(const std::string& flag, size_t& position) {
    const std::string digits = parse_digit(flag);
    if (digits.empty()) return false;
    // On overflow from_chars leaves position as it was, which is 0 in both callers. Without the
    // next line a far too large number would therefore pick the first entry instead of lying past
    // the end.
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), position);
    if (parsed.ec == std::errc::result_out_of_range) position = std::numeric_limits<size_t>::max();
    return true;
}

// Each list is sorted on its own, so results never move between fields. The comparator alone sets
// the direction, and results it ranks equal keep their order.
template <typename Less>
int sort_each(const std::vector<std::string>& input, const std::vector<std::string>& output, PacketData& packet,
              Less less) {
    return run_on_field_copies(input, output, packet, [&](ocr_result_lists& lists) {
        for (result_list& list : lists) stable_merge_sort(list, less);
        return 0;
    });
}

// The strict comparison keeps the earlier of equal scores: 0.4, 0.9, 0.9 gives the second result.
// A NaN score never passes it, and when nothing passes, the default record is returned.
tesk::OcrResult best_by_score(const result_list& list) {
    tesk::OcrResult best;
    float bar = kScoreBar;
    for (const tesk::OcrResult& r : list) {
        if (r.score > bar) {
            bar = r.score;
            best = r;
        }
    }
    return best;
}

// The list must hold at least one result, since list[best] is read even if the loop never runs.
// The return value refers into the list. Among equal lengths the first one wins.
const tesk::OcrResult& longest(const result_list& list) {
    size_t best = 0;
    int64_t bar = kLengthBar;
    for (size_t i = 0; i < list.size(); ++i) {
        if (text_length(list[i]) > bar) {
            bar = text_length(list[i]);
            best = i;
        }
    }
    return list[best];
}

void print_field_texts(const std::vector<std::string>& input, const general_vertical_kv_ret* kv) {
    std::cout << "input";
    for (const std::string& name : input) std::cout << " " << name;
    std::cout << std::endl;
    // The names are still printed when there is no record; only the texts need one.
    if (kv == nullptr) return;
    for (const std::string& name : input) {
        auto field = kv->fields.find(name);  // find, never operator[]: the listing adds no field
        if (field == kv->fields.end()) continue;
        std::cout << name << ":";
        for (const tesk::OcrResult& r : field->second) std::cout << " " << r.text;
        std::cout << std::endl;
    }
}

}  // namespace

int get_line_with_flag(result_list& list, const std::string& flag) {
    if (list.empty()) return 0;
    size_t position = 0;
    // Parsed before the flag names are tested, which does no harm: neither name contains a digit,
    // and the position is used only when both tests fail.
    const bool has_position = flag_position(flag, position);
    // A copy, because assign below overwrites the elements it was taken from. It also serves as
    // the fallback: flag "5" on three results leaves chosen untouched, so the list ends as one
    // default record and not empty.
    tesk::OcrResult chosen;
    if (flag == kMaxScoreFlag) {
        chosen = best_by_score(list);
    } else if (flag == kMaxLengthFlag) {
        chosen = longest(list);
    } else if (has_position) {
        if (position < list.size()) chosen = list[position];
    } else {
        list.clear();
        return 0;
    }
    list.assign(1, chosen);
    return 0;
}

int get_fields_with_flag(ocr_result_lists& lists, const std::string& flag) {
    if (lists.size() < 2) return 0;
    size_t position = 0;
    const bool has_position = flag_position(flag, position);
    size_t by_score = 0;
    size_t by_length = 0;
    float score_bar = kScoreBar;
    int64_t length_bar = kLengthBar;
    for (size_t i = 0; i < lists.size(); ++i) {
        // Leaves before anything has been exchanged, so the lists stay as they came. It also
        // guarantees that the front() calls here and below have an element to read.
        if (lists[i].empty()) return 0;
        const tesk::OcrResult& first = lists[i].front();
        if (first.score > score_bar) {
            score_bar = first.score;
            by_score = i;
        }
        if (text_length(first) > length_bar) {
            length_bar = text_length(first);
            by_length = i;
        }
    }
    // Position 0 stands for no change. An unknown flag, a position past the end or one whose first
    // text is empty all end here.
    size_t chosen = 0;
    if (flag == kMaxScoreFlag) chosen = by_score;
    else if (flag == kMaxLengthFlag) chosen = by_length;
    else if (has_position && position < lists.size() && !lists[position].front().text.empty()) chosen = position;
    // An exchange and not a move to the front, so the number of lists still fits the outputs. With
    // lists A, B, C and flag "2" the result is C, B, A.
    if (chosen != 0) std::swap(lists[0], lists[chosen]);
    return 0;
}

int PostprocessAbility::single_sort_y(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                      PacketData& packet, const std::vector<std::string>&) {
    return sort_each(input, output, packet, tesk::OcrResult::greater_y);
}

int PostprocessAbility::single_sort_x(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                      PacketData& packet, const std::vector<std::string>&) {
    return sort_each(input, output, packet, tesk::OcrResult::greater_x);
}

int PostprocessAbility::single_sort_score(const std::vector<std::string>& input,
                                          const std::vector<std::string>& output, PacketData& packet,
                                          const std::vector<std::string>&) {
    return sort_each(input, output, packet, tesk::OcrResult::greater);
}

int PostprocessAbility::single_get_max_score_line(const std::vector<std::string>& input,
                                                  const std::vector<std::string>& output, PacketData& packet,
                                                  const std::vector<std::string>&) {
    // Runs ahead of the frame, so the listing shows the texts before the selection below reduces
    // them.
    if (packet.has_element("kv_results"))
        print_field_texts(input, packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr));
    return run_on_field_copies(input, output, packet, [](ocr_result_lists& lists) {
        // Empty lists are skipped because best_by_score would return a default record for them,
        // and a field without results would gain one.
        for (result_list& list : lists)
            if (!list.empty()) list.assign(1, best_by_score(list));
        return 0;
    });
}

int PostprocessAbility::single_get_max_len_line(const std::vector<std::string>& input,
                                                const std::vector<std::string>& output, PacketData& packet,
                                                const std::vector<std::string>&) {
    return run_on_field_copies(input, output, packet, [](ocr_result_lists& lists) {
        for (result_list& list : lists)
            if (!list.empty()) list.assign(1, longest(list));
        return 0;
    });
}

int PostprocessAbility::single_score_filter(const std::vector<std::string>& input,
                                            const std::vector<std::string>& output, PacketData& packet,
                                            const std::vector<std::string>& conf_key) {
    return run_on_field_copies(input, output, packet, [&](ocr_result_lists& lists) {
        // The option is checked inside the callback, so a missing key or threshold fails the rule
        // only once the inputs have loaded.
        if (conf_key.empty()) return -1;
        const auto options = packet.get_element<general_vert_conf_map>("conf_content", {});
        float threshold = 0.0f;
        if (load_score_conf(conf_key[0], options, threshold) != 0) return -1;
        // A loaded list without an output would be dropped unseen: treat it as the count
        // mismatch it is. Surplus outputs get empty lists, which leave their fields alone.
        if (output.size() < lists.size()) return -1;
        ocr_result_lists kept(output.size());
        // The comparison is strict: with a threshold of 0.5 a score of 0.5 is dropped and 0.51
        // stays. Survivors keep their order, and results never change lists.
        for (size_t i = 0; i < lists.size(); ++i)
            for (const tesk::OcrResult& r : lists[i])
                if (r.score > threshold) kept[i].push_back(r);
        // The frame sees only lists, so the filtered set has to be put in its place.
        lists.swap(kept);
        return 0;
    });
}

int PostprocessAbility::single_set_default(const std::vector<std::string>& input,
                                           const std::vector<std::string>& output, PacketData& packet,
                                           const std::vector<std::string>& conf_key) {
    if (!packet.has_element("kv_results")) return 0;
    general_vertical_kv_ret* kv = packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr);
    ocr_result_lists lists;
    if (load_input(input, kv, lists) != 0) return -1;
    // This and the next check come before save_output, so a missing option returns with no output
    // written.
    if (conf_key.empty()) return -1;
    std::vector<std::string> defaults;
    if (load_re_conf(conf_key, packet.get_element<general_vert_conf_map>("conf_content", {}), defaults) != 0)
        return -1;
    // Only a list without results is filled; one holding a result with empty text is left as it
    // is. The same first default goes to each empty field, whatever further defaults were loaded.
    for (result_list& list : lists)
        if (list.empty()) list.emplace_back(defaults.front());
    if (save_output(output, kv, lists) != 0) {
        std::cout << "-1" << std::endl;
        return -1;
    }
    return 0;
}

int PostprocessAbility::single_select_fields(const std::vector<std::string>& input,
                                             const std::vector<std::string>& output, PacketData& packet,
                                             const std::vector<std::string>& conf_key) {
    // Only a message: the rule still goes on to the frame, which decides the outcome.
    if (input.empty()) std::cout << "input size " << input.size() << " is unvalid" << std::endl;
    return run_on_field_copies(input, output, packet, [&](ocr_result_lists& lists) {
        // Without an option key the longest text wins.
        std::string flag = kMaxLengthFlag;
        if (!conf_key.empty())
            flag = load_str_conf(conf_key[0], packet.get_element<general_vert_conf_map>("conf_content", {}));
        // flag_position looks only at the digits, so a mixed flag has to be refused here: "2nd"
        // has one digit in three bytes and fails, while "2" passes as a position and a word
        // without digits passes as a name.
        const size_t digits = parse_digit(flag).size();
        if (digits != 0 && digits != flag.size()) {
            std::cout << "input #" << flag << "# is not a valid number!!" << std::endl;
            return -1;
        }
        // One input field means choosing a result within it; several mean choosing which field's
        // list comes first, with the lists themselves kept whole.
        if (input.size() == 1) get_line_with_flag(lists[0], flag);
        else get_fields_with_flag(lists, flag);
        return 0;
    });
}

int PostprocessAbility::single_remove_key(const std::vector<std::string>& input, const std::vector<std::string>&,
                                          PacketData& packet, const std::vector<std::string>&) {
    // Without a record there is nothing to remove, which counts as success. The output names are
    // ignored, since this rule only deletes.
    if (!packet.has_element("kv_results")) return 0;
    // The stage's own table records the removal; the run's "_recg_table" is only a copy.
    return remove_keys(input, packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr), recg_table);
}

}  // namespace qal_lunvek
