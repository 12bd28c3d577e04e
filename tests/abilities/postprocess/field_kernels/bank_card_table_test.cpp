/*
 * Checks how the bank card table is built from a parsed option and how a card number is looked up
 * in it. load_bank_card_info_conf turns the option's columns into rows keyed by prefix and fails
 * if no row is usable; match_bank_card then picks a row by prefix and by number length. The tests
 * build the option by hand in the layout that the file reader would produce.
 */
#include "abilities/postprocess/field_kernels/bank_card_table.h"

#include <gtest/gtest.h>

namespace qal_lunvek {
namespace {

// The option as the reader files a five-column bank table: column 1 in single_set, the rest in
// value_set, line by line.
general_vert_conf_map bank_option(const std::vector<std::vector<std::string>>& lines) {
    general_vert_conf_map options;
    for (const auto& line : lines) {
        options["bank"].single_set.push_back(line[0]);
        // Both lists grow together, so index i in single_set and in value_set belongs to the same
        // line. A line needs at least its first column, because the copy starts one past its
        // beginning.
        options["bank"].value_set.emplace_back(line.begin() + 1, line.end());
    }
    return options;
}

// Shorter prefixes are tried before longer ones, and a row counts only if its length equals that
// of the number. For 6222021234567890 the prefix 62220 fails, since Bank_A wants 19 digits; 622202
// then has two rows for 16 digits, and the later one, Bank D, wins.
TEST(BankCardTable, ShortestPrefixThenLastRowWins) {
    const general_vert_conf_map options = bank_option({{"Bank_A", "62220", "19", "debit", "1"},
                                                       {"Bank_B", "622202", "19", "credit", "2"},
                                                       {"Bank_C", "622202", "16", "credit", "3"},
                                                       {"Bank_D", "622202", "16", "credit", "4"},
                                                       {"Bank_E", "4321987", "17", "debit", "5"},
                                                       {"Bank_F", "40000000", "16", "debit", "6"},
                                                       {"Bank_G", "512345678", "18", "debit", "7"},
                                                       {"Bank_H", "6000000000", "18", "debit", "8"},
                                                       {"Bank_I", "7000", "16", "debit", "9"}});
    bank_card_table table;
    ASSERT_EQ(load_bank_card_info_conf("bank", options, table), 0);
    // All nine rows are kept, including the three that share the prefix 622202, so the table must
    // allow repeated keys.
    ASSERT_EQ(table.size(), 9u);
    const auto row = table.find("62220");
    EXPECT_EQ(row->second.bank_name, "Bank A");
    EXPECT_EQ(row->second.prefix_value, 62220);
    EXPECT_EQ(row->second.card_label, "debit");

    struct Case {
        const char* number;
        const char* bank;
        int code;
    };
    const Case cases[] = {
        {"6222021234567890123", "Bank A", 1},  // the 6-digit prefix matches too; the 5-digit one wins
        {"6222021234567890", "Bank D", 4},     // two rows of one prefix: the later one
        {"62220212345678901", "", 0},          // no row of that length
        {"43219870000000000", "Bank E", 5},
        {"4000000012345678", "Bank F", 6},      // the longest prefixes tried: 8 and 9 characters
        {"512345678912345678", "Bank G", 7},
        {"600000000012345678", "", 0},          // a 10-character prefix is never tried
        {"7000123456789012", "", 0},            // nor one of 4
        {"622202123456789", "", 0},            // under 16 digits never matches
        {"", "", 0},
    };
    // A number without a match gives a default row, an empty name with code 0, and not an error.
    for (const Case& c : cases) {
        const back_card_info_set match = match_bank_card(table, c.number);
        EXPECT_EQ(match.bank_name, c.bank) << c.number;
        EXPECT_EQ(match.card_code, c.code) << c.number;
    }
}

// Each bad line has one defect: four columns instead of five, a length in words, a code too large
// for a 32-bit integer, a plus sign before the prefix, or a carriage return after the code. They
// are left out without failing the load, because the last line is usable.
TEST(BankCardTable, UnusableLinesAreSkippedAndATableWithoutRowsFails) {
    bank_card_table table;
    const general_vert_conf_map mixed = bank_option({{"Short", "62220", "19", "debit"},
                                                     {"Word", "62220", "nineteen", "debit", "1"},
                                                     {"Huge", "62220", "19", "debit", "99999999999"},
                                                     {"Sign", "+62220", "19", "debit", "1"},
                                                     {"Return", "62220", "19", "debit", "1\r"},
                                                     {"Good", "62221", "19", "debit", "7"}});
    EXPECT_EQ(load_bank_card_info_conf("bank", mixed, table), 0);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.begin()->second.bank_name, "Good");

    const general_vert_conf_map none_usable = bank_option({{"Word", "62220", "x", "debit", "1"}});
    // Only the first column is filed here and value_set stays empty, as with a file that has a
    // single column.
    general_vert_conf_map one_column_option;
    one_column_option["bank"].single_set = {"Bank_A"};
    const general_vert_conf_map& one_column = one_column_option;
    // The two options fail for different reasons: one has a row whose length is not a number, the
    // other has no value columns at all. Both must leave the table empty.
    for (const general_vert_conf_map* options : {&none_usable, &one_column}) {
        bank_card_table empty;
        EXPECT_EQ(load_bank_card_info_conf("bank", *options, empty), -1);
        EXPECT_TRUE(empty.empty());
    }
    // The table still holds the row loaded above, yet an option key that does not exist returns
    // -1: the status speaks for this load, not for what the table already contains.
    EXPECT_EQ(load_bank_card_info_conf("absent", mixed, table), -1);
}

}  // namespace
}  // namespace qal_lunvek
