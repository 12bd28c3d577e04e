/*
 * Checks the kernel that brings an amount in figures and the same amount in Chinese capitals into
 * agreement, and the kernel that reads a text holding either form. The table test builds a scored
 * pair per row, lets the kernel rewrite both results in place and compares texts and scores
 * afterwards. The other tests cover input that yields no amount, input that throws, and the output
 * styles of the mixed reader.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "abilities/postprocess/field_kernels/money_reconcile.h"

namespace qal_lunvek {
namespace {

tesk::OcrResult scored(const std::string& text, float score) {
    tesk::OcrResult r(text);
    r.score = score;
    return r;
}

// The capitals have no expected score, because the loop demands that theirs stays as given.
// Figures that get overwritten keep their own score too: at 0.7, replaced by capitals at 0.8, they
// still end at 0.7.
struct CheckCase {
    const char* small;
    float small_score;
    const char* big;
    float big_score;
    const char* small_after;
    float small_score_after;
    const char* big_after;
};

TEST(MoneyCheckKernel, ReconcilesFiguresAndCapitals) {
    // Figures without a point have their last two digits taken as cents and lose 0.5 in score, so
    // 12345 at 0.8 becomes 123.45 at 0.3. When the sides differ the higher score wins and a tie
    // goes to the capitals: 124.45 at 0.9 beats 0.8, but at 0.8 it gives way to 123.45. As floats,
    // 200000.01 and 200000.02 both round to 200000.015625, so comparing floats would miss that
    // cent.
    const CheckCase cases[] = {
        {"123.45", 0.8f, "壹佰贰拾叁圆肆角伍分", 0.8f, "123.45", 0.8f, "壹佰贰拾叁圆肆角伍分"},
        {"", 0.8f, "壹佰圆整", 0.8f, "100.00", 0.8f, "壹佰圆整"},
        {"100", 0.8f, "", 0.8f, "1.00", 0.3f, "壹圆整"},
        {"12345", 0.8f, "壹佰贰拾叁圆肆角伍分", 0.8f, "123.45", 0.3f, "壹佰贰拾叁圆肆角伍分"},
        // The figures as read agree: the lowered score stays lowered.
        {"12300", 0.8f, "壹万贰仟叁佰圆整", 0.8f, "12300.00", 0.3f, "壹万贰仟叁佰圆整"},
        {"124.45", 0.9f, "壹佰贰拾叁圆肆角伍分", 0.8f, "124.45", 0.9f, "壹佰贰拾肆圆肆角伍分"},
        {"124.45", 0.8f, "壹佰贰拾叁圆肆角伍分", 0.8f, "123.45", 0.8f, "壹佰贰拾叁圆肆角伍分"},
        // The capitals are cleaned even when both agree.
        {"100.00", 0.8f, "人民币壹佰圆", 0.8f, "100.00", 0.8f, "壹佰圆整"},
        // One cent apart is a disagreement (one float, two doubles).
        {"200000.01", 0.9f, "贰拾万圆零贰分", 0.8f, "200000.01", 0.9f, "贰拾万圆零壹分"},
        {"131072.01", 0.7f, "壹拾叁万壹仟零柒拾贰圆零贰分", 0.8f, "131072.02", 0.7f, "壹拾叁万壹仟零柒拾贰圆零贰分"},
        // A negative amount stays negative on both sides.
        {"-12.50", 0.8f, "负壹拾贰圆伍角整", 0.8f, "-12.50", 0.8f, "负壹拾贰圆伍角整"},
        {"-12.50", 0.8f, "", 0.8f, "-12.50", 0.8f, "负壹拾贰圆伍角整"},
        {"", 0.8f, "负壹拾贰圆伍角整", 0.8f, "-12.50", 0.8f, "负壹拾贰圆伍角整"},
        // Capitals whose 圆 was misread still carry their integer part.
        {"100.50", 0.8f, "壹佰园伍角", 0.8f, "100.50", 0.8f, "壹佰伍角"},
        {"", 0.8f, "壹佰园零伍分", 0.8f, "100.05", 0.8f, "壹佰零伍分"},
    };
    for (const CheckCase& c : cases) {
        tesk::OcrResult small = scored(c.small, c.small_score);
        tesk::OcrResult big = scored(c.big, c.big_score);
        EXPECT_EQ(money_check_kernel(small, big), 0);
        EXPECT_EQ(small.text, c.small_after) << c.small << " / " << c.big;
        EXPECT_EQ(big.text, c.big_after) << c.small << " / " << c.big;
        EXPECT_FLOAT_EQ(small.score, c.small_score_after) << c.small << " / " << c.big;
        EXPECT_FLOAT_EQ(big.score, c.big_score);
    }
}

TEST(MoneyCheckKernel, NothingReadableLeavesBothTexts) {
    tesk::OcrResult small = scored("abc", 0.8f);
    tesk::OcrResult big = scored("叁", 0.8f);
    EXPECT_EQ(money_check_kernel(small, big), 0);
    EXPECT_EQ(small.text, "abc");
    EXPECT_EQ(big.text, "叁");

    // These figures are ones the kernel would otherwise split into 12.34 and mark down, so the
    // checks after the throw fail if they are written back before the broken capitals are read.
    tesk::OcrResult lowered = scored("1234", 0.9f);
    tesk::OcrResult broken = scored("\xFF", 0.8f);
    EXPECT_THROW(money_check_kernel(lowered, broken), std::range_error);
    EXPECT_EQ(lowered.text, "1234");
    EXPECT_FLOAT_EQ(lowered.score, 0.9f);
}

TEST(NormMixMoneyKernel, FiguresFirstThenCapitals) {
    const std::pair<const char*, const char*> norm_point[] = {
        {"12,5", "12.50"}, {"壹佰贰拾叁圆肆角伍分", "123.45"}, {"伍角", "0.50"}, {"", "0.00"},
        {"负", "0.00"},     {"壹佰伍角", "100.50"},              {"-.5", "-0.50"},
    };
    for (const auto& c : norm_point) {
        tesk::OcrResult r(c.first);
        EXPECT_EQ(norm_mix_money_kernel(r, "NORM_POINT"), c.second) << c.first;
        // The amount comes back as the return value; the result itself must keep the text it was
        // read with.
        EXPECT_EQ(r.text, c.first);
    }
    // NO_POINT gives whole units, so 123.45 comes back as 123, and a lone 负 counts as zero.
    const std::pair<const char*, const char*> no_point[] = {{"壹佰贰拾叁圆肆角伍分", "123"}, {"负", "0"}};
    for (const auto& c : no_point) {
        tesk::OcrResult r(c.first);
        EXPECT_EQ(norm_mix_money_kernel(r, "NO_POINT"), c.second) << c.first;
    }
    // The figures' ".00" for a text without digits is no amount: the capitals are read.
    const std::pair<const char*, const char*> norm_no_point[] = {
        {"壹佰圆整", "100.00"}, {"壹佰贰拾叁圆肆角伍分", "123.45"}, {"伍角", "0.50"},
        {"12", "12.00"},         {"12.5", "12.50"},
    };
    for (const auto& c : norm_no_point) {
        tesk::OcrResult r(c.first);
        EXPECT_EQ(norm_mix_money_kernel(r, "NORM_NO_POINT"), c.second) << c.first;
    }
}

}  // namespace
}  // namespace qal_lunvek
