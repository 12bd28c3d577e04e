/*
 * Checks the record for one recognised piece of text: what its constructors fill in, how its
 * comparators order boxes and scores, and which parts two copies share. The comparators are tested
 * on pairs in both directions and then through std::stable_sort, which relies on ties giving
 * false. The image tests write a pixel through one handle and read it through another.
 */
#include "core/records/ocr_result.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qal_lunvek {
namespace {

using tesk::OcrResult;

OcrResult at(std::vector<float> quad, float score = 0.0f) { return OcrResult(quad, 1.0f, score); }

TEST(OcrResult, Constructors) {
    OcrResult empty;
    EXPECT_EQ(empty.coords, std::vector<float>(8, -1.0f));
    EXPECT_EQ(empty.crop_coords, std::vector<float>(8, -1.0f));
    EXPECT_EQ(empty.det_id, 0);
    EXPECT_EQ(empty.score, 0.0f);

    std::vector<float> quad{1, 2, 3, 4, 5, 6, 7, 8};
    // The id arrives as a float and is cut toward zero, so 2.9 gives 2 and -0.5 gives 0.
    EXPECT_EQ(OcrResult(quad, 2.9f, 0.5f).det_id, 2);
    EXPECT_EQ(OcrResult(quad, -0.5f, 0.5f).det_id, 0);
    OcrResult detected(quad, 3.0f, 0.75f);
    EXPECT_EQ(detected.coords, quad);
    EXPECT_EQ(detected.crop_coords, quad);
    EXPECT_FLOAT_EQ(detected.score, 0.75f);

    OcrResult from_text(std::string("\xE4\xBA\xAC" "A" "\xE6\xB2\xAA"));  // two CJK characters and a letter
    EXPECT_EQ(from_text.text, from_text.raw_text);
    // There is one probability per UTF-8 byte, not per character: 3 + 1 + 3 = 7.
    EXPECT_EQ(from_text.char_probs, std::vector<float>(7, 0.0f));
    EXPECT_EQ(from_text.coords, std::vector<float>(8, -1.0f));
}

TEST(OcrResult, ComparatorsAreStrict) {
    struct Case {
        const char* what;
        OcrResult a, b;
        bool a_before_b_by_y, b_before_a_by_y, a_before_b_by_x;
    };
    // Quads alternate x and y over four corners, and boxes compare by their smallest corner. In
    // the first case the tops are min(5, 7, 20, 20) = 5 and min(9, 5, 20, 20) = 5, so neither
    // comes first.
    const Case cases[] = {
        {"equal tops at different corners", at({0, 5, 10, 7, 10, 20, 0, 20}), at({0, 9, 10, 5, 10, 20, 0, 20}), false, false, false},
        {"a higher", at({0, 1, 10, 1, 10, 5, 0, 5}), at({0, 3, 10, 3, 10, 9, 0, 9}), true, false, false},
        {"a lower, left of b", at({0, 9, 3, 9, 3, 12, 0, 12}), at({4, 1, 8, 1, 8, 5, 4, 5}), false, true, true},
        {"two default records", OcrResult(), OcrResult(), false, false, false},
    };
    for (const auto& c : cases) {
        // Both coordinate comparators return true for the smaller value, whereas greater, tested
        // below, returns true for the higher score.
        EXPECT_EQ(OcrResult::greater_y(c.a, c.b), c.a_before_b_by_y) << c.what;
        EXPECT_EQ(OcrResult::greater_y(c.b, c.a), c.b_before_a_by_y) << c.what;
        EXPECT_EQ(OcrResult::greater_x(c.a, c.b), c.a_before_b_by_x) << c.what;
    }

    OcrResult high, low;
    high.score = low.score = 0.5f;
    EXPECT_FALSE(OcrResult::greater(high, low));
    EXPECT_FALSE(OcrResult::greater(low, high));
    high.score = 0.9f;
    EXPECT_TRUE(OcrResult::greater(high, low));
}

TEST(OcrResult, StableSortKeepsTiesInOrderAndShortQuadsAreSafe) {
    // The tops are 4, 2 and 4, so the middle record moves to the front and the other two keep
    // their order.
    std::vector<OcrResult> list = {at({0, 4, 1, 4, 1, 5, 0, 5}), at({0, 2, 1, 2, 1, 3, 0, 3}), at({9, 4, 9, 4, 9, 4, 9, 4})};
    list[0].text = "first at 4";
    list[2].text = "second at 4";
    std::stable_sort(list.begin(), list.end(), OcrResult::greater_y);
    EXPECT_EQ(list[1].text, "first at 4");
    EXPECT_EQ(list[2].text, "second at 4");

    // A record holding fewer than eight values reads the missing corners as -1 ("no box").
    OcrResult short_quad = at({5, 5});
    OcrResult none = at({});
    // Argument 1 selects the y values: the first corner has 5, the three missing ones read -1, so
    // the minimum is -1.
    EXPECT_FLOAT_EQ(OcrResult::min_corner(short_quad.coords, 1), -1.0f);
    EXPECT_FALSE(OcrResult::greater_y(none, OcrResult()));
    EXPECT_TRUE(OcrResult::greater_y(none, list[0]));
}

TEST(OcrResult, SliceImagesShareExceptThroughGetSliceImg) {
    OcrResult record;
    EXPECT_TRUE(record.get_slice_img().empty());
    record.slice_img = cv::Mat(2, 2, CV_8UC1, cv::Scalar(1));
    cv::Mat deep = record.get_slice_img();
    deep.at<uint8_t>(0, 0) = 9;
    EXPECT_EQ(record.slice_img.at<uint8_t>(0, 0), 1);

    OcrResult copy = record;
    // Copying a record copies only the cv::Mat header, so this write shows in the original, unlike
    // the one through get_slice_img.
    copy.slice_img.at<uint8_t>(0, 0) = 7;
    EXPECT_EQ(record.slice_img.at<uint8_t>(0, 0), 7);

    general_vertical_kv_ret kv;
    kv.fields["plate_number"].push_back(record);
    // Copying the map copies each record with its text, so the edit stays in kv_copy.
    general_vertical_kv_ret kv_copy = kv;
    kv_copy.fields["plate_number"][0].text = "changed";
    EXPECT_EQ(kv.fields["plate_number"][0].text, "");
}

}  // namespace
}  // namespace qal_lunvek
