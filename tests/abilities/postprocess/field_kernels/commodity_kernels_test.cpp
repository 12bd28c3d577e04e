#include "abilities/postprocess/field_kernels/commodity_kernels.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/utils/str_helper.h"

namespace qal_lunvek {
namespace {

struct NameCase {
    const char* input;
    const char* expected;
};

TEST(CommodityKernels, CateringNamesLoseFiguresAndTakeTheNearestForm) {
    const NameCase cases[] = {
        {"*餐饮服务*餐费12.50", "*餐饮服务*餐费"},
        {"餐饮服务费100", "餐饮服务费"},
        {"*餐饮服务*餐贵", "*餐饮服务*餐费"},        // one edit from the meal form
        {"*餐饮服务*饮饮", "*餐饮服务*餐饮"},        // two from the meal form, one from catering
        {"*餐饮服务*餐饮贵", "*餐饮服务*餐饮费"},    // nine characters
        {"*餐饮服务*餐服服", "*餐饮服务*餐服服"},    // nine characters, two edits from its form
        {"*餐饮服务*餐饮服贵", "*餐饮服务*餐饮服务"},
        {"*餐饮服务*餐饮服务费费", "*餐饮服务*餐饮服务费"},  // longer than every form
        {"*餐饮服务*贵贵", "*餐饮服务*贵贵"},        // two edits from every form
        {"*餐饮服务*餐饮服务费", "*餐饮服务*餐饮服务费"},
        {"餐饮服务", "餐饮服务"},                   // too short for any form
    };
    for (const NameCase& c : cases) EXPECT_EQ(parse_commodity_name(c.input), c.expected) << c.input;
}

TEST(CommodityKernels, EthanolGasolineTakesItsEndingAndCleanSuffix) {
    const NameCase cases[] = {
        {"*乙醇汽油*92号车用乙醇汽油(E1)", "*乙醇汽油*92号车用乙醇汽油(E10)"},
        {"*乙醇汽油*92号车用乙醇汽油(E1助)", "*乙醇汽油*92号车用乙醇汽油(非自助)"},
        {"*乙醇汽油*95号车用乙醇汽油(E10)(VII)", "*乙醇汽油*95号车用乙醇汽油(E10)(VI)"},
        {"*乙醇汽油*95号车用乙醇汽油(E10)(V5)", "*乙醇汽油*95号车用乙醇汽油(E10)(V)"},
        {"*乙醇汽油*95号车用乙醇汽油(E10)(\u2165", "*乙醇汽油*95号车用乙醇汽油(E10)(VI)"},
        {"*乙霞汽油*95号车用乙醇汽油(E10)", "*乙醇汽油*95号车用乙醇汽油(E10)"},
        // Three edits from both candidates: only the suffix is cleaned.
        {"*乙醇汽油*92号乙醇汽油(VI", "*乙醇汽油*92号乙醇汽油(VI)"},
        // No "9", or one in the last two bytes: steps before the fuel form only.
        {"*乙醇汽油*车用乙醇汽油(V1)", "*乙醇汽油*车用乙醇汽油(VI)"},
        {"*乙醇汽油*(E1)9", "*乙醇汽油*(E1)9"},
        // The Beijing-standard bracket is an other-gasoline repair only.
        {"*乙醇汽油*京标VI)", "*乙醇汽油*京标VI)"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(parse_commodity_name(c.input), c.expected) << c.input;
}

TEST(CommodityKernels, OtherGasolineGetsGradeMarkAndBeijingStandard) {
    const NameCase cases[] = {
        {"*汽油*92车用汽油", "*汽油*92#车用汽油"},
        {"*汽油*9车用汽油", "*汽油*9#车用汽油"},  // a cut after two bytes would split 车
        {"*汽油*92号车用汽油京示VI)", "*汽油*92号车用汽油京标(VI)"},
        {"*汽油*92号车用汽油京", "*汽油*92号车用汽油京标"},  // 京 as the last character
        {"*汽油*92#车用汽油(V", "*汽油*92#车用汽油(V)"},
        {"*汽油*车用汽油", "*汽油*车用汽油"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(parse_commodity_name(c.input), c.expected) << c.input;
}

TEST(CommodityKernels, EditDistanceCountsCharactersAndRemoveDigitKeepsTheRest) {
    EXPECT_EQ(edit_distance("abc", "abd"), 1);
    EXPECT_EQ(edit_distance("中", "a"), 1);
    EXPECT_EQ(edit_distance("", "中国"), 2);
    EXPECT_THROW(edit_distance("\xFF", "a"), std::range_error);
    EXPECT_EQ(remove_digit("1.5kg"), "kg");
    EXPECT_EQ(remove_digit("单价9.5元"), "单价元");
}

}  // namespace
}  // namespace qal_lunvek
