/*
 * Checks validatable, which repairs a year, month, day triple in place and also returns it. Empty
 * fields stay empty, so partial dates survive. An unusable year falls back to the current-year
 * source, pinned to 2024 in the first test and left at the system clock in the second.
 */
#include "abilities/postprocess/field_kernels/date_validation.h"

#include <gtest/gtest.h>

#include <ctime>

namespace qal_lunvek {
namespace {

using Fields = std::vector<std::string>;

int year_2024() { return 2024; }

struct RepairCase {
    Fields date;
    Fields expected;
};

TEST(Validatable, RepairsEachFieldThatWasGiven) {
    set_current_year_source(year_2024);
    // The result need not be a real date: month 13 passes through and month 00 shrinks to a single
    // 0. Day 32 becomes 22 while 31 stays.
    const RepairCase cases[] = {
        // Years.
        {{"5", "", ""}, {"2024", "", ""}},
        {{"", "05", "12"}, {"", "05", "12"}},
        {{"12019", "", ""}, {"2019", "", ""}},
        {{"19999", "", ""}, {"1999", "", ""}},
        {{"1220", "", ""}, {"2020", "", ""}},
        {{"1920", "", ""}, {"2020", "", ""}},  // holds "20": the century is taken from it
        {{"1998", "", ""}, {"1998", "", ""}},
        {{"99", "", ""}, {"99", "", ""}},
        // Months.
        {{"", "5", ""}, {"", "05", ""}},
        {{"", "85", ""}, {"", "05", ""}},
        {{"", "21", ""}, {"", "02", ""}},
        {{"", "100", ""}, {"", "10", ""}},
        {{"", "00", ""}, {"", "0", ""}},
        {{"", "13", ""}, {"", "13", ""}},
        // Days.
        {{"", "", "5"}, {"", "", "05"}},
        {{"", "", "85"}, {"", "", "05"}},
        {{"", "", "45"}, {"", "", "04"}},
        {{"", "", "35"}, {"", "", "25"}},
        {{"", "", "32"}, {"", "", "22"}},
        {{"", "", "31"}, {"", "", "31"}},
        {{"", "", "123"}, {"", "", "12"}},
        // Whole characters: a non-digit is never cut in half.
        {{"", "", "卅1"}, {"", "", "0卅"}},
        {{"年2019", "一二", "中"}, {"2019", "0一", "0中"}},
    };
    // Taken by value because validatable rewrites its argument and the table is const.
    for (RepairCase c : cases) {
        const Fields copy = validatable(c.date);
        EXPECT_EQ(c.date, c.expected) << c.expected[0] << "|" << c.expected[1] << "|" << c.expected[2];
        EXPECT_EQ(copy, c.expected);
    }
    set_current_year_source(nullptr);
}

TEST(Validatable, DefaultClockGivesTheLocalYear) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ASSERT_NE(localtime_r(&now, &local), nullptr);
    // The year must be non-empty to be replaced; an empty one would be left alone.
    Fields date = {"x", "", ""};
    validatable(date);
    EXPECT_EQ(date[0], std::to_string(local.tm_year + 1900));
}

}  // namespace
}  // namespace qal_lunvek
