#pragma once

// The bank table of the bank-card rule: rows keyed by card-number prefix, read from a rule option
// with five columns per line (bank name with "_" for spaces, prefix, card-number length, label,
// code), and the lookup of a card number in it.

#include <cstdint>
#include <map>
#include <string>

#include "abilities/postprocess/general_vert_conf.h"

namespace qal_lunvek {

// One row of the bank table.
struct back_card_info_set {
    std::string bank_name;
    std::string prefix;
    int32_t number_length = 0;  // length of this row's card numbers, in characters
    int64_t prefix_value = 0;   // the prefix as a number (kept, not used for matching)
    std::string card_label;     // free text of the row (kept, not used for matching)
    int32_t card_code = 0;
};

// Rows by prefix; rows of one prefix keep the order of the file.
using bank_card_table = std::multimap<std::string, back_card_info_set>;

// Adds the rows of option `key` to `table`. A line whose value columns are fewer than four, or
// whose prefix, length or code is not a decimal integer that fits its field, is skipped with a
// message. Returns 0 when at least one row was added; -1 when the option is absent or gave no row.
int load_bank_card_info_conf(const std::string& key, const general_vert_conf_map& options, bank_card_table& table);

// The row for `card_number` (spaces already removed): of the rows whose prefix (5 to 9
// characters) starts the number and whose length equals its length, the row of the shortest
// prefix and, within it, the last row. A number under 16 characters, or none matching, gives an
// empty row (bank name "", code 0).
back_card_info_set match_bank_card(const bank_card_table& table, const std::string& card_number);

}  // namespace qal_lunvek
