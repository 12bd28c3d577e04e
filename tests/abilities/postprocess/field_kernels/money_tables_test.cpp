/*
 * Pins the lookup tables behind the money and date kernels: months, look-alike characters, digits
 * and units. Other code relies on their order, indexes and missing keys, so a changed entry should
 * fail here first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "abilities/postprocess/field_kernels/money_tables.h"

namespace qal_lunvek {
namespace {

TEST(MoneyTables, MonthsWalkInByteOrder) {
    std::vector<std::string> keys;
    for (const auto& entry : month_abbr_map) keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"APR", "AUG", "DEC", "FEB", "JAN", "JUL", "JUN", "MAR", "MAY", "NOV",
                                              "OCT", "SEP"}));
    EXPECT_EQ(month_abbr_map.at("SEP"), "09");
    // Lookup is case-sensitive, so a month must be in upper case before it is looked up.
    EXPECT_EQ(month_abbr_map.count("jan"), 0u);
}

TEST(MoneyTables, LookAlikesMapToDigits) {
    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        {L"-", L"1"}, {L"O", L"0"}, {L"o", L"0"}, {L"\u3007", L"0"}, {L"\u96F6", L"0"}, {L"\u4E5D", L"9"},
    };
    for (const auto& row : rows) EXPECT_EQ(chnum_digit_map.at(row.first), row.second);
    EXPECT_EQ(chnum_digit_map.count(L"\u5341"), 0u);  // 十 is left to the date parser
    EXPECT_EQ(chnum_digit_map.size(), 14u);
}

TEST(MoneyTables, DigitsAndUnits) {
    EXPECT_EQ(money_digit_value(L'\u7396'), 9);  // 玖
    EXPECT_EQ(money_digit_value(L'\u58F9'), 1);  // 壹
    EXPECT_EQ(money_digit_value(L'\u96F6'), 0);  // 零 has no value
    // Index 1 is the lowest position in both unit tables: a ones digit takes no unit, and the
    // lowest group closes with 圆.
    EXPECT_EQ(money_place_units[1], "");
    EXPECT_EQ(money_group_units[1], "\u5706");  // 圆, not 元
    EXPECT_EQ(money_digit_table[0], "\u96F6");
}

}  // namespace
}  // namespace qal_lunvek
