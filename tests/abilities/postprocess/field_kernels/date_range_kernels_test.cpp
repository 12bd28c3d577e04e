#include "abilities/postprocess/field_kernels/date_range_kernels.h"

#include <gtest/gtest.h>

#include "abilities/postprocess/field_kernels/date_validation.h"

namespace qal_lunvek {
namespace {

using Sides = std::vector<std::string>;

int year_2024() { return 2024; }

struct RangeCase {
    const char* text;
    Sides expected;
};

TEST(SplitDateKernel, DividesAndNormalisesBothEnds) {
    set_current_year_source(year_2024);
    const RangeCase cases[] = {
        {"2019年01月01日至2029年01月01日", {"2019-01-01", "2029-01-01"}},
        {"2019.01.01-2029.01.01", {"2019-01-01", "2029-01-01"}},
        {":2019.01.01-2029.01.01", {"2019-01-01", "2029-01-01"}},
        {"2019.01.01 08:00-2019.01.31 18:00", {"2019-01-01 08:00", "2019-01-31 18:00"}},
        {"20190101 0800-20190131 1800", {"2019-01-01 08:00", "2019-01-31 18:00"}},
        {"2019.01.01-长期", {"2019-01-01", "长期--"}},
        {"", {"", ""}},
        {":", {"--", "--"}},
        // Several "-": halves sharing two characters (2019-01-01- and 1-2029-01-01).
        {"2019-01-01-2029-01-01", {"2019-01-01", "2029-01-01"}},
        {"2019年01月01日0800至2020年01月01日", {"2019-01-01", "2020-01-01"}},  // four digits: no time
        {"2019.01.01 0800至2019.01.02", {"2019-01-01 08:00", "2019-01-02"}},
        // Eight digits that are just the date: no time from its last four.
        {"20190101-20291231", {"2019-01-01", "2029-12-31"}},
        {"20190101 0800至20291231", {"2019-01-01 08:00", "2029-12-31"}},
        // A single "-" outside the middle band divides when both sides read as dates.
        {"2019年01月01日-长期", {"2019-01-01", "长期--"}},
        {"2019.01.01-2029.01.01 12:30", {"2019-01-01", "2029-01-01 12:30"}},
    };
    for (const RangeCase& c : cases) EXPECT_EQ(split_date_kernel(c.text), c.expected) << c.text;
    set_current_year_source(nullptr);
}

TEST(SplitDateKernel, TheDashDividesOnlyStrictlyNearTheMiddle) {
    // Two fifths rounds above 0.4 as a float and divides; three fifths rounds above 0.6 and does
    // not, so the halves are read instead.
    const Sides two_fifths = split_date_kernel("12-45");
    const Sides three_fifths = split_date_kernel("123-5");
    EXPECT_EQ(two_fifths, (Sides{"-12-", "-04-"}));       // 12 and 45, read as months
    EXPECT_EQ(three_fifths, (Sides{"-12-", "-02-05"}));   // 123 and 23-5
    // Out of the band, one side that reads as a date is not enough: halves, 2019.01 and 01.01-5.
    EXPECT_EQ(split_date_kernel("2019.01.01-5"), (Sides{"-02-01", "-01-01"}));
}

}  // namespace
}  // namespace qal_lunvek
