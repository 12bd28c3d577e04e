#include "abilities/postprocess/field_kernels/bank_card_table.h"

#include <charconv>
#include <iostream>

#include "core/utils/str_helper.h"

namespace qal_lunvek {

namespace {

constexpr size_t kMinCardNumberLength = 16;
constexpr size_t kLongestPrefix = 9;
constexpr size_t kShortestPrefix = 5;

// The whole of `text` as a decimal integer of type T; false when it is not one or does not fit.
template <typename T>
bool parse_decimal(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, out);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end;
}

}  // namespace

int load_bank_card_info_conf(const std::string& key, const general_vert_conf_map& options, bank_card_table& table) {
    auto it = options.find(key);
    const general_vert_conf_set option = it == options.end() ? general_vert_conf_set() : it->second;
    std::cout << "single_set size: " << option.single_set.size() << "; value_set size: " << option.value_set.size()
              << std::endl;
    if (option.single_set.empty() || option.value_set.empty()) return -1;

    size_t added = 0;
    for (size_t i = 0; i < option.single_set.size() && i < option.value_set.size(); ++i) {
        const std::vector<std::string>& columns = option.value_set[i];
        if (columns.size() < 4) continue;
        back_card_info_set row;
        row.bank_name = option.single_set[i];
        boost_replace_all(row.bank_name, "_", " ");
        row.prefix = columns[0];
        row.card_label = columns[2];
        if (!parse_decimal(columns[0], row.prefix_value) || !parse_decimal(columns[1], row.number_length) ||
            !parse_decimal(columns[3], row.card_code)) {
            std::cout << "bank table line " << i + 1 << " (" << option.single_set[i]
                      << "): prefix, length or code is not a decimal integer, line skipped" << std::endl;
            continue;
        }
        table.emplace(row.prefix, row);
        ++added;
    }
    // A table without a row would give every card an empty bank for the life of the process.
    return added == 0 ? -1 : 0;
}

back_card_info_set match_bank_card(const bank_card_table& table, const std::string& card_number) {
    back_card_info_set match;
    if (card_number.size() < kMinCardNumberLength) return match;
    // No early stop: the last row found wins, so shorter prefixes override longer ones.
    for (size_t length = kLongestPrefix; length >= kShortestPrefix; --length) {
        const auto range = table.equal_range(card_number.substr(0, length));
        for (auto row = range.first; row != range.second; ++row)
            if (row->second.number_length >= 0 && static_cast<size_t>(row->second.number_length) == card_number.size())
                match = row->second;
    }
    return match;
}

}  // namespace qal_lunvek
