/*
 * Exercises an in-place colour balance and the two fills that copy interleaved pixels into a
 * planar float buffer, one for 8-bit input and one for float. The balance scales the outer
 * channels towards the middle one and reports 0 even for images it leaves alone, so the tests
 * compare pixels as well as the status. The fills write to a raw pointer, so the caller must size
 * the buffer; the tests preset it to -1, a value no 8-bit pixel can give, to expose elements left
 * unwritten.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/image_process/color_cast_norm.h"
#include "core/image_process/planar_fill.h"
#include "interface/qal_status.h"

namespace qal_lunvek {
namespace {

TEST(ColorNormGeneral, CastCases) {
    struct Case {
        cv::Size size;
        cv::Vec3b pixel;
        cv::Vec3b expected;
    };
    const Case cases[] = {
        {{80, 80}, {128, 128, 128}, {128, 128, 128}},  // neutral: ratio 1
        {{80, 80}, {200, 100, 50}, {100, 100, 100}},   // gains 0.5, 1, 2
        {{10, 10}, {200, 100, 50}, {100, 100, 100}},   // smaller than the window
        {{80, 80}, {255, 10, 1}, {10, 10, 10}},        // channel 0 replaced by 1; gain 10 kept
        {{80, 80}, {255, 0, 0}, {255, 0, 0}},          // black middle channel: left alone
    };
    for (const Case& c : cases) {
        cv::Mat img(c.size, CV_8UC3, cv::Scalar(c.pixel[0], c.pixel[1], c.pixel[2]));
        EXPECT_EQ(color_norm_general(img), 0);
        EXPECT_EQ(img.at<cv::Vec3b>(c.size.height / 2, c.size.width / 2), c.expected) << c.pixel;
    }
    // Unsupported types still return 0, so an untouched image is the only sign. A zero infinity
    // norm means no element changed.
    for (int type : {CV_8UC1, CV_8UC4, CV_32FC3}) {
        cv::Mat img(20, 20, type, cv::Scalar(200, 100, 50, 9));
        const cv::Mat before = img.clone();
        EXPECT_EQ(color_norm_general(img), 0);
        EXPECT_EQ(cv::norm(img, before, cv::NORM_INF), 0.0) << type;
    }
    cv::Mat empty;
    EXPECT_EQ(color_norm_general(empty), 0);
}

TEST(PlanarFill, LayoutsAndRejections) {
    cv::Mat bgr = (cv::Mat_<cv::Vec3b>(2, 2) << cv::Vec3b(1, 2, 3), cv::Vec3b(4, 5, 6), cv::Vec3b(7, 8, 9),
                   cv::Vec3b(10, 11, 12));
    // Pixels are numbered 1 to 12 in memory order, so the planes must start at 1, 2 and 3 and
    // climb in steps of 3.
    const std::vector<float> expected = {1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12};
    std::vector<float> out(12, -1);
    ASSERT_EQ(set_img_dense_box(out.data(), bgr), QAL_OK);
    EXPECT_EQ(out, expected);

    cv::Mat as_float;
    bgr.convertTo(as_float, CV_32F);
    out.assign(12, -1);
    ASSERT_EQ(set_img_dense_box_float(out.data(), as_float), QAL_OK);
    EXPECT_EQ(out, expected);

    // A view with gaps between rows is walked row by row.
    cv::Mat wide(2, 5, CV_8UC3, cv::Scalar(0, 0, 0));
    // A row of the view uses 6 bytes of a 15-byte step. Reading 12 bytes straight through would
    // pick up the zero pixels beside it.
    bgr.copyTo(wide(cv::Rect(1, 0, 2, 2)));
    out.assign(12, -1);
    ASSERT_EQ(set_img_dense_box(out.data(), wide(cv::Rect(1, 0, 2, 2))), QAL_OK);
    EXPECT_EQ(out, expected);

    cv::Mat grey = (cv::Mat_<uchar>(1, 3) << 0, 128, 255);
    out.assign(3, -1);
    ASSERT_EQ(set_img_dense_box(out.data(), grey), QAL_OK);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 3), (std::vector<float>{0, 128, 255}));

    // 16 floats would hold even a 2 x 2 x 4 write, so the last comparison can show that no refused
    // call touched the buffer.
    out.assign(16, -1);
    const cv::Mat four(2, 2, CV_8UC4, cv::Scalar::all(1));
    EXPECT_EQ(set_img_dense_box(out.data(), four), QAL_BAD_ARGUMENT);
    EXPECT_EQ(set_img_dense_box(out.data(), as_float), QAL_BAD_ARGUMENT);  // float for the 8-bit fill
    EXPECT_EQ(set_img_dense_box_float(out.data(), bgr), QAL_BAD_ARGUMENT);
    EXPECT_EQ(set_img_dense_box(nullptr, bgr), QAL_BAD_ARGUMENT);
    EXPECT_EQ(out, std::vector<float>(16, -1));
}

}  // namespace
}  // namespace qal_lunvek
