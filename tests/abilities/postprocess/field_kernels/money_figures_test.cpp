/*
 * Checks how printed figures are normalised in each output style and how a tax rate is read as a
 * double. The normalising kernel returns its text and leaves the text in the result alone, but may
 * lower that result's score when it had to guess where the decimal point belongs. The tables
 * therefore check all three together.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "abilities/postprocess/field_kernels/money_figures.h"

namespace qal_lunvek {
namespace {

struct FigureCase {
    const char* text;
    const char* mode;
    const char* expected;
    // True when the kernel is expected to take 0.5 off the score.
    bool score_lowered;
};

TEST(NormSmallMoney, NormalisesInEachStyle) {
    const char* np = "NORM_POINT";
    // Four digits with no point are read as ending in cents: "1234" becomes "12.34" at a lower
    // score, and "$1,000" becomes "$10.00" once its comma is gone. Of several points the last one
    // counts, so "1.2.3" gives "12.30". "NO_POINT" removes only a zero fraction, so "12.50" stays.
    const FigureCase cases[] = {
        {"", np, "", false},
        {"\uFFE51,234.50", np, "\uFFE51234.50", false},
        {"-12.5", np, "-12.50", false},
        {"12,5", np, "12.50", false},
        {"12:3", np, "12.30", false},
        {"12;3", np, "12.30", false},
        {"12:30", np, "12.30", true},
        {"1234", np, "12.34", true},
        {"12", np, "12", false},
        {"00", np, "0", false},
        {"1.234", np, "1.23", false},
        {"1.2345", np, "1.2345", false},
        {".5", np, "0.5", false},
        {"12.", np, "12.", false},
        {"1.2.3", np, "12.30", false},
        {"1\uFF0C234.5", np, "1234.50", false},
        {"1\u3002234.5", np, "1234.50", false},
        {"5.5\uFF0C0", np, "5.50", false},
        {"12\uFF0C5", np, "12.50", false},
        {"$1,000", np, "$10.00", true},
        {"A$5", np, "$5", false},
        {"\u20AC5", np, "\u20AC5", false},
        {"J\uFFE512", np, "J\uFFE512", false},
        {"abc", np, "", false},
        {"12", "NORM_NO_POINT", "12.00", false},
        {"abc", "NORM_NO_POINT", ".00", false},
        {"12.5", "NORM_NO_POINT", "12.50", false},
        {"12.00", "NO_POINT", "12", false},
        {"12.50", "NO_POINT", "12.50", false},
        {"12.0000001", "NO_POINT", "12", false},
        {"1234", "NO_POINT", "1234", false},
        {"12", "XYZ", "12", false},
        {"1234", "", "12.34", true},
        // Signs survive several points.
        {"-1\uFF0C234.50", np, "-1234.50", false},
        {"-1,234.50", np, "-1234.50", false},
        {"\uFFE51\uFF0C234.50", np, "\uFFE51234.50", false},
        {"\uFFE5-1.2.3", np, "\uFFE5-12.30", false},
        // A bare fraction gets its zero after the signs.
        {"-.5", np, "-0.50", false},
        {"\uFFE5.5", np, "\uFFE50.50", false},
        {"\uFFE5-.25", np, "\uFFE5-0.25", false},
        {"-.5", "NORM_NO_POINT", "-0.50", false},
        {"-.", np, "", false},
    };
    for (const FigureCase& c : cases) {
        tesk::OcrResult result(c.text);
        result.score = 0.9f;
        EXPECT_EQ(norm_small_money_kernel(result, c.mode), c.expected) << c.text << " " << c.mode;
        EXPECT_EQ(result.text, c.text);
        EXPECT_FLOAT_EQ(result.score, c.score_lowered ? 0.4f : 0.9f) << c.text << " " << c.mode;
    }
}

// 0.3 less 0.5 would be negative, so the score is held at exactly 0.
TEST(NormSmallMoney, LoweredScoreStopsAtZero) {
    tesk::OcrResult result("1234");
    result.score = 0.3f;
    EXPECT_EQ(norm_small_money_kernel(result, "NORM_POINT"), "12.34");
    EXPECT_EQ(result.score, 0.0f);
}

// Characters other than digits and points are skipped, which is why "-5" reads as 5. A second
// point ends the number: "1.2.3" is 1.2.
TEST(HandleTaxRateMoney, ReadsDigitsAndPoints) {
    const std::pair<const char*, double> cases[] = {
        {"13%", 13.0}, {"\u7A0E\u73870.06", 0.06}, {"1.2.3", 1.2}, {"", 0.0}, {"abc", 0.0}, {"-5", 5.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(handle_tax_rate_money(c.first), c.second) << c.first;
    // 400 nines exceed the largest double, about 1.8e308; the result is infinity, not an
    // exception.
    EXPECT_TRUE(std::isinf(handle_tax_rate_money(std::string(400, '9'))));
    // A cent is a difference in double.
    EXPECT_NE(handle_tax_rate_money("131072.01"), handle_tax_rate_money("131072.02"));
}

}  // namespace
}  // namespace qal_lunvek
