#include "abilities/postprocess/field_kernels/time_kernels.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/small_stack_thread.h"

namespace qal_lunvek {
namespace {

using Fields = std::vector<std::string>;

struct TimeCase {
    const char* text;
    Fields expected;
};

TEST(TimeKernels, EveryLayoutGivesHourMinuteSecond) {
    const TimeCase cases[] = {
        {"2019年08月01日 12:30", {"12", "30", "00"}},
        {"12:30:45", {"12", "30", "45"}},
        {"2019年08月01日12时30分45秒", {"12", "30", "00"}},  // cut before the last 分
        {"12时30分", {"12", "30", "00"}},
        {"5分10秒", {"05", "10", "00"}},                     // 分 too near the first digit to cut
        {"1时5分10秒", {"01", "05", "00"}},
        {"1230", {"12", "30", "00"}},
        {"123045", {"12", "30", "45"}},                      // six digits before four
        {"12.30", {"", "", ""}},                             // read as month and day
        {"12-30", {"", "", ""}},
        {"12:30 2019.08.01", {"", "", ""}},                  // only what follows the date is read
        {"9:30:15", {"09", "30", "15"}},
        {"12:3", {"12", "03", "00"}},
        {"12:a:30", {"12", "00", "30"}},
        {"12点", {"01", "02", "00"}},
        {"12时半", {"01", "02", "00"}},
        {"1:345", {"01", "34", "00"}},
        {"1:745", {"01", "45", "00"}},
        {"123:4", {"12", "04", "00"}},
        {"923:4", {"23", "04", "00"}},
        {"2019.08.01.12:30", {"12", "30", "00"}},            // the dot after the date is no hour
        {"5", {"", "05", "00"}},
        {"", {"", "", ""}},
        {"a:b:1:2:3", {"01", "02", "03"}},                   // first piece without an hour: the last three
        {"1:2:3:4", {"02", "03", "04"}},
        {"12345678", {"12", "34", "56"}},                    // the first six digits that make a time
        {"08:00:00", {"08", "00", "00"}},
    };
    for (const TimeCase& c : cases) EXPECT_EQ(norm_time_kernel(c.text), c.expected) << c.text;
}

TEST(TimeKernels, ParsersAndTheDateCut) {
    EXPECT_EQ(parse_time("时间:2019-08-01 12:30后"), " 12:30");
    EXPECT_EQ(parse_time("2019-08-01"), "");
    EXPECT_EQ(dh_sep_dm("1:12:30"), (Fields{"12", "30", ""}));  // from the first piece of two bytes
    EXPECT_EQ(dh_sep_dm_sep_ds("12点30分45秒"), (Fields{"12", "30", "45"}));
    std::string text = "12-30-4";
    EXPECT_EQ(dh_dm_ds(text), (Fields{"", "", ""}));
    EXPECT_EQ(text, "12304");
    text = "1:2:3:4";
    EXPECT_EQ(dh_dm(text), (Fields{"12", "34", ""}));
    EXPECT_EQ(text, "1234");
}

// Dot runs before a time once made the patterns backtrack for seconds and overflow the stack: the
// time after the run is found.
TEST(TimeKernels, LongRunsReturnOnASmallStack) {
    const std::pair<std::string, Fields> rows[] = {
        {"1" + std::string(100000, '.') + "1", {"01", "01", "00"}},
        {std::string(100000, '.') + "12:30", {"12", "30", "00"}},
        {std::string(100000, '1') + "年12点30分", {"12", "30", "00"}},
    };
    for (const auto& row : rows) {
        Fields time;
        ASSERT_TRUE(lunvek_test::run_on_small_stack(256 * 1024, [&] { time = norm_time_kernel(row.first); }));
        EXPECT_EQ(time, row.second) << row.first.substr(row.first.size() - 12);
    }
}

}  // namespace
}  // namespace qal_lunvek
