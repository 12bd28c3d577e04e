/*
 * Pins down the numeric, text and image helpers used in decoding a line, calling them on small
 * hand-made inputs. Log probabilities share a floor of -87 that stands for zero, and prefix
 * scoring returns that floor when no alignment is possible. The other tests cover character
 * classes and UTF-8 splitting, inclusive line ranges, resizing of images that the caller releases,
 * and the defaults and copies of the nested records.
 */
#include "abilities/linerecga/seql_decode_utils.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc/imgproc_c.h>

#include <cmath>
#include <limits>

namespace qal_lunvek {
namespace {

using namespace ocr_seql_decode;

// -87 acts as the log of zero: log(1e-38), about -87.5, is raised to it, and safeExp turns it into
// exactly 0. It absorbs in logMul, where -87 and 5 give -87 and not -82, and is neutral in logAdd.
TEST(SeqlDecodeLogSpace, FlooredArithmetic) {
    EXPECT_EQ(safeLog(0.0f), -87.0f);
    EXPECT_EQ(safeLog(-1.0f), -87.0f);
    EXPECT_EQ(safeLog(1.0e-38f), -87.0f);
    EXPECT_FLOAT_EQ(safeLog(0.5f), std::log(0.5f));
    EXPECT_EQ(safeExp(-87.0f), 0.0f);
    EXPECT_EQ(safeExp(100.0f), std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(safeExp(1.0f), std::exp(1.0f));
    EXPECT_EQ(logMul(-87.0f, 5.0f), -87.0f);
    EXPECT_EQ(logMul(5.0f, -90.0f), -87.0f);
    EXPECT_EQ(logMul(-1.0f, -2.0f), -3.0f);
    EXPECT_EQ(logAdd(-87.0f, -90.0f), -87.0f);
    EXPECT_EQ(logAdd(-87.0f, -3.0f), -3.0f);
    EXPECT_EQ(logAdd(0.0f, -100.0f), 0.0f);
    EXPECT_FLOAT_EQ(logAdd(std::log(0.25f), std::log(0.5f)), std::log(0.75f));
}

TEST(SeqlDecodeLogSpace, PrefixScoringSumsEveryAlignment) {
    // Two steps, blank 0 and one character 1 at 0.75 per step: "1" is aligned by (1,1), (1,_)
    // and (_,1), so its probability is 0.9375; the empty path is (_,_), 0.0625.
    const float probs[] = {0.25f, 0.75f, 0.25f, 0.75f};
    const PrefixPath empty = onePrefixPathInfor({}, probs, 2, 2, 0);
    EXPECT_NEAR(std::exp(empty.log_prob), 0.0625, 1e-6);
    const PrefixPath one = onePrefixPathInfor({1}, probs, 2, 2, 0);
    EXPECT_NEAR(std::exp(one.log_prob), 0.9375, 1e-6);
    ASSERT_EQ(one.nb_log_probs.size(), 2u);
    ASSERT_EQ(one.b_log_probs.size(), 2u);
    EXPECT_EQ(one.labels, std::vector<int>({1}));
    // "11" needs a blank between the two: impossible in two steps.
    EXPECT_EQ(onePrefixPathInfor({1, 1}, probs, 2, 2, 0).log_prob, -87.0f);

    // Out-of-range labels and shapes never read outside the matrix.
    EXPECT_EQ(onePrefixPathInfor({7}, probs, 2, 2, 0).log_prob, -87.0f);
    const PrefixPath none = onePrefixPathInfor({1}, nullptr, 2, 2, 0);
    EXPECT_EQ(none.log_prob, -87.0f);
    EXPECT_TRUE(none.b_log_probs.empty());

    const float topk[] = {0.9f, 0.5f, 0.3f};
    // The result matches (0.5 + 0.3) / 3: the first column is left out of the sum but counted in
    // the divisor. With one column nothing is left to sum, so the floor comes back.
    EXPECT_NEAR(std::exp(onePrefixPathInfor_topk({}, topk, 1, 3, 0).log_prob), 0.8f / 3.0f, 1e-6);
    EXPECT_EQ(onePrefixPathInfor_topk({}, topk, 1, 1, 0).log_prob, -87.0f);
    EXPECT_EQ(onePrefixPathInfor_topk({}, topk, 1, 0, 0).log_prob, -87.0f);
}

TEST(SeqlDecodeCharChecks, TextAndCodeClasses) {
    struct TextCase {
        const char* text;
        bool num, eng, upper_after;
    };
    // The classes can overlap: A12 is both number and English. One digit among four, as in ABC1,
    // does not make a number. \xFF is a separate literal because the hex escape would otherwise
    // take b as a further digit.
    const TextCase cases[] = {
        {"A12", true, true, true},    {"ABC1", false, true, true}, {"9a", true, true, false},
        {"\xE4\xB8\xAD", false, false, false}, {"", false, false, false}, {"\xFF" "b", false, true, false},
    };
    for (const TextCase& c : cases) {
        bool num = true;
        bool eng = true;
        bool upper = false;
        EXPECT_EQ(check_num_str(c.text, num), 0);
        EXPECT_EQ(num, c.num) << c.text;
        EXPECT_EQ(check_eng_str(c.text, eng, upper), 0);
        EXPECT_EQ(eng, c.eng) << c.text;
        EXPECT_EQ(upper, c.upper_after) << c.text;
    }
    // Text without letters leaves the upper-case flag as the caller set it, so the flag has to be
    // initialised before the call.
    bool untouched = true;
    bool eng = true;
    check_eng_str("\xE4\xB8\xAD", eng, untouched);
    EXPECT_TRUE(untouched);

    const std::pair<int, bool> codes[] = {{0xFF0C, true}, {0x3002, true}, {0x3003, false}, {65, false}, {183, true},
                                          {32, true},     {0x2026, true}, {0xFF21, false}, {0x4E2D, false}};
    for (const auto& c : codes) EXPECT_EQ(check_punc(c.first), c.second) << std::hex << c.first;

    // Being three bytes long is not enough: the fullwidth digit U+FF11 fails, as does a character
    // cut off after two bytes.
    const std::pair<const char*, bool> chinese[] = {
        {"\xE4\xB8\xAD\xE5\x9B\xBD", true}, {"\xEF\xBC\x91", false}, {"A", false}, {"", false}, {"\xE4\xB8", false}};
    for (const auto& c : chinese) {
        bool is_chn = true;
        check_chn(c.first, is_chn);
        EXPECT_EQ(is_chn, c.second) << c.first;
    }
}

TEST(SeqlDecodeCharChecks, Utf8WalkStopsAtTheEnd) {
    struct Case {
        const char* text;
        std::vector<int> codes;
    };
    // Five-byte forms are decoded too: in F8 88 80 80 80 the second byte contributes 8 shifted
    // left by 18, which is 0x200000.
    const Case cases[] = {
        {"aZ", {97, 90}},
        {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", {0xE9, 0x4E2D, 0x1F600}},
        {"\x80x", {0x80, 'x'}},         // a stray continuation byte is a code of its own
        {"a\xE4\xB8", {'a'}},          // cut short by the terminating zero
        {"\xF8\x88\x80\x80\x80", {0x200000}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<int> codes{42};
        seq_lutf8_str_2_unicode_vec(c.text, codes);
        EXPECT_EQ(codes, c.codes) << c.text;
    }
    std::vector<int> codes{1};
    seq_lutf8_str_2_unicode_vec(nullptr, codes);
    EXPECT_TRUE(codes.empty());
}

TEST(SeqlDecodeGeometry, LineRangeOrderAndPoolSize) {
    SSeqLEngLineRect line;
    int l = 9, t = 9, r = 9, b = 9;
    // With no rectangles the call returns -1 but still sets an empty range; the starting values of
    // 9 would give a width of 1.
    EXPECT_EQ(cal_line_range(line, l, t, r, b), -1);
    EXPECT_EQ(r - l + 1, 0);
    SSeqLEngRect rect;
    rect.wid = 100;
    rect.hei = 32;
    line.rect_vec.push_back(rect);
    EXPECT_EQ(cal_line_range(line, l, t, r, b), 0);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({0, 0, 99, 31}));
    rect.left = -5;
    rect.top = 10;
    rect.wid = 200;
    line.rect_vec.push_back(rect);
    cal_line_range(line, l, t, r, b);
    // Edges are inclusive: right is max(99, -5 + 200 - 1) = 194 and bottom is max(31, 10 + 32 - 1)
    // = 41.
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({-5, 0, 194, 41}));

    SSeqLEngWordInfor a;
    SSeqLEngWordInfor c;
    a.left = 3;
    c.left = 4;
    EXPECT_TRUE(leftSeqLWordRectFirst(a, c));
    EXPECT_FALSE(leftSeqLWordRectFirst(c, a));
    EXPECT_FALSE(leftSeqLWordRectFirst(a, a));

    // Each step halves and rounds up, so 7 goes to 4 and then 2. The count of two billion must not
    // change the outcome: 1000 reaches 1 after ten halvings and stays there. Zero and negative
    // sizes give 0.
    const int pools[][3] = {{7, 2, 2}, {8, 3, 1}, {5, 0, 5}, {100, 3, 13}, {7, 1, 4},
                            {1, 5, 1}, {0, 2, 0}, {-3, 1, 0}, {1000, 2000000000, 1}};
    for (const auto& p : pools) EXPECT_EQ(loop_pool_size(p[0], p[1]), p[2]) << p[0] << " " << p[1];
}

// Column x holds x * 10 + 1, so a pixel tells which source column it came from; the value fits a
// byte up to x = 25. Rows are reached through widthStep because they may be padded.
IplImage* column_image(int width, int height) {
    IplImage* image = cvCreateImage(cvSize(width, height), IPL_DEPTH_8U, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<unsigned char*>(image->imageData + y * image->widthStep)[x] =
                static_cast<unsigned char>(x * 10 + 1);
    return image;
}

TEST(SeqlDecodeGeometry, ExtendSlimImageCentresAndRepeatsEdges) {
    IplImage* image = column_image(10, 32);
    extend_slim_image(image, 1.0f);
    ASSERT_EQ(image->width, 32);
    ASSERT_EQ(image->height, 32);
    const unsigned char* row = reinterpret_cast<unsigned char*>(image->imageData + 31 * image->widthStep);
    for (int x = 0; x < 32; ++x) {
        // The 22 missing columns are split into 11 on each side: 0 to 10 repeat source column 0,
        // 11 to 20 hold the source and 21 to 31 repeat column 9.
        const int source = x <= 10 ? 0 : (x <= 20 ? x - 11 : 9);
        EXPECT_EQ(row[x], source * 10 + 1) << x;
    }
    IplImage* same = image;
    extend_slim_image(image, 1.0f);  // wide enough already
    EXPECT_EQ(image, same);
    cvReleaseImage(&image);
}

TEST(SeqlDecodeGeometry, FixedHeightResize) {
    IplImage* src = column_image(20, 10);
    IplImage* dst = nullptr;
    resize_image_to_fix_height(src, dst, 32, 1.1f);
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(dst->height, 32);
    EXPECT_EQ(dst->width, 70);  // trunc(32 * 20 / 10 * 1.1)
    EXPECT_EQ(src->width, 20);
    cvReleaseImage(&dst);

    resize_image_to_fix_height(src, dst, 0, 1.1f);
    EXPECT_EQ(dst, nullptr);
    resize_image_to_fix_height(src, dst, 32, 0.001f);  // width 0: refused
    EXPECT_EQ(dst, nullptr);
    // The in-place form keeps the old pointer when it refuses. On success it points to a new
    // image, 16 * 20 / 10 = 32 wide, and the old one stays with the caller, which is why both are
    // released.
    IplImage* replaced = src;
    resize_image_to_fix_height(replaced, 32, 0.001f);
    EXPECT_EQ(replaced, src);
    resize_image_to_fix_height(replaced, 16, 1.0f);
    ASSERT_NE(replaced, src);
    EXPECT_EQ(replaced->width, 32);
    cvReleaseImage(&replaced);
    cvReleaseImage(&src);
}

TEST(SeqlDecodeRecords, DefaultsAndDeepCopies) {
    const SSeqLEngWordInfor w;
    EXPECT_TRUE(w.is_filled && w.is_punc && w.spare_flag_2 && w.from_best_path && w.unsplit);
    EXPECT_FALSE(w.multi_step);
    EXPECT_EQ(w.log_score, 0.0);
    EXPECT_EQ(w.merge_count, 0);
    EXPECT_TRUE(w.word_str.empty() && w.top_k_labels.empty() && w.cand_word_vec.empty());
    const SSeqLEngLineInfor l;
    EXPECT_EQ(l.spare_int_3, 1);
    EXPECT_EQ(l.score, 0.0f);
    EXPECT_EQ(SSeqLEngLineRect().spare_int_1, 1);
    EXPECT_TRUE(SSeqLEngRect().spare_flag_1);

    SSeqLEngWordInfor source;
    SSeqLEngWordInfor cand;
    cand.word_str = "x";
    source.cand_word_vec.push_back(cand);
    SSeqLEngWordInfor copy = source;
    copy.cand_word_vec[0].word_str = "y";
    EXPECT_EQ(source.cand_word_vec[0].word_str, "x");

    SSeqLEngLineInfor line;
    line.word_vec.push_back(source);
    line.cand_line_vec.push_back(SSeqLEngLineInfor());
    // Assigning a record to itself must keep its nested lists; clearing them before copying would
    // leave both empty.
    SSeqLEngLineInfor& alias = line;
    line = alias;
    EXPECT_EQ(line.word_vec.size(), 1u);
    EXPECT_EQ(line.cand_line_vec.size(), 1u);
}

}  // namespace
}  // namespace qal_lunvek
