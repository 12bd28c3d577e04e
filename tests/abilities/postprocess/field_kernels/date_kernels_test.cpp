/*
 * Date text goes in and a year, month, day triple comes out, checked both through norm_date_kernel
 * as a whole and through the helpers for month names, numerals and layout search. A part that is
 * not found stays an empty string. Year repair can depend on a process-wide current-year source,
 * so the fixture pins it for the tests that run the whole kernel.
 */
#include "abilities/postprocess/field_kernels/date_kernels.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "abilities/postprocess/field_kernels/bounded_regex.h"
#include "abilities/postprocess/field_kernels/date_validation.h"
#include "core/utils/utf8_codec.h"
#include "support/small_stack_thread.h"

namespace qal_lunvek {
namespace {

using Fields = std::vector<std::string>;

int year_2024() { return 2024; }

// TearDown runs even after a failed assertion, so the pinned year cannot leak into later tests;
// nullptr brings back the default clock.
class DateKernels : public testing::Test {
protected:
    void SetUp() override { set_current_year_source(year_2024); }
    void TearDown() override { set_current_year_source(nullptr); }
};

struct DateCase {
    const char* text;
    Fields expected;
};

TEST_F(DateKernels, EveryLayoutGivesYearMonthDay) {
    // Terms without a date land in the year slot, and 长期 wins when 永久 stands beside it. A lone "1"
    // is read as a month, not a day.
    const DateCase cases[] = {
        {"2019年05月12日", {"2019", "05", "12"}},
        {"05月12日", {"", "05", "12"}},             // 日 within nine bytes of the first digit
        {"2019.5.12", {"2019", "05", "12"}},
        {"12MAR2019", {"2019", "03", "12"}},         // the day-month-year layout before day-month
        {"12mar2019", {"2019", "03", "12"}},
        {"5MAR", {"", "03", "05"}},
        {"20190512", {"2019", "05", "12"}},          // no layout: the general parser
        {"二〇二〇年十二月廿五日", {"2020", "12", "25"}},
        {"二〇一九年五月一日", {"2019", "05", "01"}},
        {"二〇二〇年十二月卅一日", {"2020", "12", "31"}},  // 卅 as the tens of a two-character day
        {"长期永久", {"长期", "", ""}},
        {"有效期永久", {"永久", "", ""}},
        {"", {"", "", ""}},
        {"abc", {"", "", ""}},
        {"2019年0512", {"2019", "05", "12"}},        // a four-digit month splits when the day is missing
        {"签发2019年05", {"2019", "05", ""}},
        {"1", {"", "01", ""}},
    };
    for (const DateCase& c : cases) EXPECT_EQ(norm_date_kernel(c.text), c.expected) << c.text;
}

TEST_F(DateKernels, ChineseDaysAreRepairedCharacterByCharacter) {
    // The value of 十 depends on its place: alone it is 10, leading it gives the 1 of 12, trailing
    // it gives the 0 of 20, and between two numerals it disappears, so 二十三 is 23.
    const std::pair<const char*, const char*> days[] = {
        {"十二", "12"}, {"十", "10"}, {"二十", "20"}, {"三十", "30"}, {"二十三", "23"},
        {"廿五", "25"}, {"五", "05"}, {"卅", "30"}, {"十五", "15"}, {"廿", "20"},
    };
    for (const auto& d : days) {
        const std::string text = std::string("二〇二〇年一月") + d.first + "日";
        EXPECT_EQ(norm_date_kernel(text), (Fields{"2020", "01", d.second})) << text;
    }
    EXPECT_EQ(cy_cm_cd("二〇二〇年十月三日"), (Fields{"2020", "10", "03"}));
}

TEST(DateKernelHelpers, MonthNamesNumeralsAndLetters) {
    // MAX is one letter away from both MAR and MAY and resolves to March; a name with no near
    // month gives an empty string.
    const std::pair<const char*, const char*> months[] = {
        {"MAR", "03"}, {"MAX", "03"}, {"J", "01"}, {"", ""}, {"XYZQ", ""}, {"SEPT", "09"},
    };
    for (const auto& m : months) EXPECT_EQ(alphabet_month_match(m.first), m.second) << m.first;
    EXPECT_EQ(parse_chnum("公元二〇二〇年|卅-x"), "二〇二〇卅-");
    // A hyphen reads as 1 and the letter O in either case as 0. The tens characters stay, since
    // their digits depend on position.
    EXPECT_EQ(chnum2digit("二O〇零-o十廿卅年"), "200010十廿卅年");
    // Lower-case letters are dropped, not raised, so "Mar" leaves only M.
    EXPECT_EQ(parse_up_alphabet("12Mar中AB"), "MAB");
}

// The layout patterns of a wider form began with unbounded repeats that backtracked on long runs
// of dots or digits for seconds and overflowed a thread stack: the date after the run is found.
TEST_F(DateKernels, LongRunsReturnOnASmallStack) {
    const std::pair<std::string, Fields> rows[] = {
        {"1" + std::string(100000, '.') + "2019.05.12", {"2019", "05", "12"}},
        {std::string(100000, '7') + "MAR2019", {"2019", "03", "07"}},
        {std::string(50000, '1') + "年05月12日", {"1111", "05", "12"}},
        {std::string(100000, '.'), {"", "", ""}},
    };
    for (const auto& row : rows) {
        Fields date;
        // ASSERT stops the test if the run fails, because date would then hold no result worth
        // comparing.
        ASSERT_TRUE(lunvek_test::run_on_small_stack(256 * 1024, [&] { date = norm_date_kernel(row.first); }));
        // Only the last 12 bytes are printed, as the inputs run to 50000 characters and more.
        EXPECT_EQ(date, row.second) << row.first.substr(row.first.size() - 12);
    }
}

TEST(DateKernelHelpers, LayoutsAreFoundAnywhereAndTheChineseClassesHoldNoHyphen) {
    // "|" may stand where a numeral belongs, so a text without a single numeral still matches the
    // Chinese layout. A failed search returns "unknow", not an empty string.
    const std::pair<const char*, const char*> layouts[] = {
        {"签发日期:2019-05-12", "dy_dm_dd"}, {"X05/12", "dm_dd"}, {"1月/MAR2019", "dd_am_dy"},
        {"AB5MAR", "dd_am"}, {"二〇二〇年十二月廿五日", "cy_cm_cd"}, {"|||年|月|日", "cy_cm_cd"},
        {"---年-月-日", "unknow"}, {"abc", "unknow"},
    };
    for (const auto& l : layouts) {
        RegexMatch match;
        EXPECT_EQ(find_date_layout(str2wstr(l.first), match), l.second) << l.first;
    }
}

}  // namespace
}  // namespace qal_lunvek
