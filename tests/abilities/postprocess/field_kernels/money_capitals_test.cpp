/*
 * Checks amounts converted between Chinese capitals and decimal figures, in both directions. The
 * small steps that clean, split and group text are tested on their own first, then the two
 * converters in each output style. A last pair of tests feeds one converter into the other and
 * passes in broken UTF-8. Most checks are table-driven and print the input of a failing row.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "abilities/postprocess/field_kernels/money_capitals.h"

namespace qal_lunvek {
namespace {

using Pieces = std::vector<std::string>;

struct TextCase {
    const char* input;
    const char* expected;
};

// Text before the first capital and after 分 is dropped. An amount that stops at 圆 or 元 gains one
// 整, and a doubled 整 shrinks to one. A lone digit with no unit, such as 叁, gives an empty string.
TEST(ParseBigMoney, KeepsCapitalsAndEndsThem) {
    const TextCase cases[] = {
        {"人民币壹佰贰拾叁圆肆角伍分", "壹佰贰拾叁圆肆角伍分"},
        {"壹佰圆", "壹佰圆整"},
        {"壹佰元", "壹佰元整"},
        {"壹仟元整整", "壹仟元整"},
        {"壹圆伍角伍分x伍", "壹圆伍角伍分"},
        {"叁", ""},
        {"", ""},
        {"负壹拾贰圆伍角整", "负壹拾贰圆伍角整"},
        {"壹负拾圆", "壹拾圆整"},  // a 负 after the first capital is not a sign
    };
    for (const TextCase& c : cases) EXPECT_EQ(parse_big_money(c.input), c.expected) << c.input;
}

TEST(MoneyCapitalSteps, GroupsAndValues) {
    // Each unit multiplies the digit before it, so 叁拾伍 is 3 * 10 + 5 = 35. A leading 拾 counts as
    // 10, but a bare 佰 gives 0.
    const std::pair<const wchar_t*, int> values[] = {
        {L"叁拾伍", 35}, {L"壹佰零伍", 105}, {L"拾", 10}, {L"壹仟", 1000}, {L"佰", 0}, {L"玖仟玖佰玖拾玖", 9999},
    };
    for (const auto& v : values) EXPECT_EQ(esplit(v.first), v.second);

    // One group is at most four digits, aligned to the right: "0101" keeps its leading 零, while
    // the zero ending "1010" is not written. Five digits or a letter give an empty string.
    const TextCase groups[] = {{"1010", "壹仟零壹拾"}, {"0101", "零壹佰零壹"}, {"0000", ""}, {"7", "柒"},
                               {"12345", ""}, {"1a", ""}};
    for (const TextCase& c : groups) EXPECT_EQ(cschange(c.input), c.expected) << c.input;

    // Groups of four are cut from the right, so the short group comes first.
    EXPECT_EQ(csplit("12345"), (Pieces{"1", "2345"}));
    EXPECT_EQ(csplit("12345678"), (Pieces{"1234", "5678"}));
    EXPECT_EQ(csplit(""), Pieces{});

    const std::pair<const char*, Pieces> splits[] = {
        {"", {}}, {"1.5", {"1", "5"}}, {"1..5", {"1", "", "5"}}, {".5", {"", "5"}}, {"12.", {"12"}}, {"1..", {"1", ""}},
    };
    for (const auto& s : splits) {
        // The piece already in the vector shows that split appends and does not clear. A separator
        // at the very end adds no empty piece, but one in the middle does.
        Pieces pieces{"kept"};
        split(s.first, '.', pieces);
        Pieces expected{"kept"};
        expected.insert(expected.end(), s.second.begin(), s.second.end());
        EXPECT_EQ(pieces, expected) << s.first;
    }
}

TEST(ConvertBig2Small, ReadsCapitals) {
    const TextCase norm_point[] = {
        {"壹佰贰拾叁圆肆角伍分", "123.45"},
        {"壹拾贰万叁仟肆佰伍拾陆圆柒角捌分", "123456.78"},
        {"伍角", "0.50"},
        {"壹佰圆整", "100.00"},
        {"壹佰元整", "100.00"},
        {"壹佰", "100"},
        {"", "0.00"},
        {"12.5", "0"},
        {"贰拾万圆零贰分", "200000.02"},
        {"玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分", "999999999999.99"},
        {"负壹拾贰圆伍角整", "-12.50"},
        // Without 圆 (missed, or the look-alike 园) the integer part ends where the fraction begins.
        {"壹佰伍角", "100.50"},
        {"壹佰零伍分", "100.05"},
        {"壹佰园伍角", "100.50"},
        {"壹佰贰拾叁肆角伍分", "123.45"},
        {"壹万零伍佰伍角", "10500.50"},
        {"负壹佰伍角", "-100.50"},
        {"壹佰角", "100.00"},
        // A zero amount has no sign.
        {"负", "0.00"},
        {"负零角", "0.00"},
        {"负伍分", "-0.05"},
    };
    for (const TextCase& c : norm_point) EXPECT_EQ(convert_big2small_money(c.input, "NORM_POINT"), c.expected) << c.input;
    EXPECT_EQ(convert_big2small_money("负", "NORM_NO_POINT"), "0.00");

    // The fraction is dropped, and a zero integer part loses its sign too, so 负伍角 gives "0".
    // 2147483648 is one more than a signed 32-bit integer can hold.
    const TextCase no_point[] = {
        {"壹佰贰拾叁圆肆角伍分", "123"},
        {"壹佰伍角", "100"},
        {"负", "0"},
        {"负零", "0"},
        {"负伍角", "0"},
        {"贰拾壹亿肆仟柒佰肆拾捌万叁仟陆佰肆拾捌圆", "2147483648"},
        {"玖仟玖佰玖拾玖亿圆", "999900000000"},
    };
    for (const TextCase& c : no_point) EXPECT_EQ(convert_big2small_money(c.input, "NO_POINT"), c.expected) << c.input;
}

TEST(ConvertSmall2Big, WritesCapitals) {
    // Digits past the second decimal are cut, not rounded: 1.239 ends in 叁分. Leading zeros do not
    // count towards the length, but 13 significant digits before the point are refused.
    const TextCase cases[] = {
        {"123.45", "壹佰贰拾叁圆肆角伍分"},
        {"100.05", "壹佰圆零伍分"},
        {"100.50", "壹佰圆伍角整"},
        {"100.00", "壹佰圆整"},
        {"10101", "壹万零壹佰零壹圆整"},
        {"0.5", "伍角整"},
        {"-12.5", "负壹拾贰圆伍角整"},
        {"-0.5", "负伍角整"},
        {"1.234", "壹圆贰角叁分"},
        {"1.239", "壹圆贰角叁分"},
        {"12.", "壹拾贰圆整"},
        {"1..5", "壹圆"},
        {"100000", "壹拾万整"},
        {"100000.5", "壹拾万圆伍角整"},
        {"abc", ""},
        {"-", ""},
        // Long amounts keep every digit up to 亿.
        {"12345678.95", "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌圆玖角伍分"},
        {"12345678901.5", "壹佰贰拾叁亿肆仟伍佰陆拾柒万捌仟玖佰零壹圆伍角整"},
        {"100000000.5", "壹亿圆伍角整"},
        {"100000001", "壹亿零壹圆整"},
        {"999999999999", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆整"},
        {"0000000000000012.5", "壹拾贰圆伍角整"},
        {"1234567890123", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(convert_small2big_money(c.input), c.expected) << c.input;

    // Amounts that give no capitals say so, with the figures that were kept.
    const TextCase failures[] = {{"abc", ""}, {"1234567890123", "1234567890123"}};  // input, figures kept
    for (const TextCase& c : failures) {
        // Capture has to begin before the call; reading the output ends it, so every pass starts
        // its own.
        testing::internal::CaptureStdout();
        EXPECT_EQ(convert_small2big_money(c.input), "");
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("error in split small_money for `") + c.expected + "`\n");
    }
}

TEST(MoneyCapitals, RoundTripsEveryCent) {
    // A step of 7 shares no factor with 100, so all cent endings from 00 to 99 turn up. The
    // figures are built from integers, so 105 cents is exactly "1.05".
    for (int cents = 0; cents < 200000; cents += 7) {
        const std::string figures = std::to_string(cents / 100) + "." + std::to_string(cents / 10 % 10) +
                                    std::to_string(cents % 10);
        EXPECT_EQ(convert_big2small_money(convert_small2big_money(figures), "NORM_POINT"), figures);
    }
}

TEST(MoneyCapitals, InvalidUtf8Throws) {
    // 0xFF can never occur in UTF-8; the next input is a three-byte letter cut off after two
    // bytes.
    EXPECT_THROW(parse_big_money("\xFF"), std::range_error);
    EXPECT_THROW(convert_big2small_money("\xE5\x9C", "NORM_POINT"), std::range_error);
}

}  // namespace
}  // namespace qal_lunvek
