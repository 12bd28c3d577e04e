/*
 * Calls the resize, pad, crop, channel-conversion, normalise and rotate functions directly on tiny
 * images whose results can be worked out by hand. The functions write through output arguments,
 * and several checks pass an output that already holds data, or one mat as both input and output,
 * so stale contents and aliasing are exercised too. The tests share no state with each other, but
 * inside a test mats such as padded and cropped carry over from one call to the next.
 */
#include "core/image_process/classify_preprocess.h"

#include <gtest/gtest.h>

#include "interface/qal_status.h"

namespace qal_lunvek {
namespace {

TEST(ResizeImage, SizesScalesAndFailures) {
    struct Case {
        int rows, cols, size;
        SideType side;
        ResizeType type;
        int out_rows, out_cols;
    };
    // With KEEP_RATIO the named side becomes size and the other follows, truncated: 3 x 7 at 10
    // gives 3 * 10 / 7 = 4 rows. A side that would truncate to 0 is held at 1.
    const Case cases[] = {
        {50, 100, 32, SideType::LONG_FIX, ResizeType::FIX, 32, 32},
        {50, 100, 64, SideType::LONG_FIX, ResizeType::KEEP_RATIO, 32, 64},
        {50, 100, 64, SideType::SHORT_FIX, ResizeType::KEEP_RATIO, 64, 128},
        {3, 7, 10, SideType::LONG_FIX, ResizeType::KEEP_RATIO, 4, 10},
        {20, 20, 8, SideType::SHORT_FIX, ResizeType::KEEP_RATIO, 8, 8},
        {100, 5, 10, SideType::LONG_FIX, ResizeType::KEEP_RATIO, 10, 1},  // 5 * 10 / 100 would be 0
        {5, 100, 10, SideType::LONG_FIX, ResizeType::KEEP_RATIO, 1, 10},
    };
    for (const Case& c : cases) {
        cv::Mat img(c.rows, c.cols, CV_8UC3, cv::Scalar(1, 2, 3));
        float sx = 0, sy = 0;
        // Source and destination are the same mat, so the resize must read the old sides before it
        // replaces them.
        ASSERT_EQ(ResizeImage(img, img, c.size, c.side, c.type, sx, sy), QAL_OK);
        EXPECT_EQ(img.rows, c.out_rows) << c.rows << "x" << c.cols;
        EXPECT_EQ(img.cols, c.out_cols) << c.rows << "x" << c.cols;
    }
    cv::Mat img(50, 100, CV_8UC1, cv::Scalar(0));
    float sx = 0, sy = 0;
    // The scales are output over input, x from the width and y from the height: 32 / 100 = 0.32
    // and 32 / 50 = 0.64.
    ResizeImage(img, img, 32, SideType::LONG_FIX, ResizeType::FIX, sx, sy);
    EXPECT_FLOAT_EQ(sx, 0.32f);
    EXPECT_FLOAT_EQ(sy, 0.64f);

    // out starts with pixels so that finding it empty proves the refusal cleared it.
    cv::Mat empty, out(3, 3, CV_8UC1);
    EXPECT_EQ(ResizeImage(empty, out, 32, SideType::LONG_FIX, ResizeType::KEEP_RATIO, sx, sy), QAL_BAD_ARGUMENT);
    EXPECT_TRUE(out.empty());
    cv::Mat small(4, 4, CV_8UC1);
    EXPECT_EQ(ResizeImage(small, out, 0, SideType::LONG_FIX, ResizeType::FIX, sx, sy), QAL_BAD_ARGUMENT);
}

TEST(PadCropColorNormalize, Table) {
    cv::Mat img(3, 6, CV_8UC1, cv::Scalar(9));
    int left = -1, top = -1;
    cv::Mat padded;
    // 3 rows in a 6 x 6 square leave 3 spare ones: 3 / 2 = 1 goes above, 2 below, and the image
    // fills rows 1 to 3.
    ASSERT_EQ(PadImage(img, padded, PositionType::CENTER, left, top), QAL_OK);
    EXPECT_EQ(padded.size(), cv::Size(6, 6));
    EXPECT_EQ(top, 1);
    EXPECT_EQ(padded.at<uchar>(0, 0), 0);
    EXPECT_EQ(padded.at<uchar>(1, 0), 9);
    EXPECT_EQ(padded.at<uchar>(3, 0), 9);
    EXPECT_EQ(padded.at<uchar>(4, 0), 0);  // bottom takes the extra row
    ASSERT_EQ(PadImage(img, padded, PositionType::TOP_LEFT, left, top), QAL_OK);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(padded.at<uchar>(2, 0), 9);
    EXPECT_EQ(padded.at<uchar>(3, 0), 0);
    cv::Mat empty;
    EXPECT_EQ(PadImage(empty, padded, PositionType::CENTER, left, top), QAL_BAD_ARGUMENT);

    cv::Mat ramp(4, 8, CV_8UC1);
    // Every column holds its own index, so a cropped pixel tells which column it came from.
    for (int c = 0; c < 8; ++c) ramp.col(c).setTo(c);
    cv::Mat cropped;
    // A size of 100 is cut to the shorter side, 4, and the centred crop starts at column (8 - 4) /
    // 2 = 2.
    CropImage(ramp, cropped, 100, PositionType::CENTER);
    EXPECT_EQ(cropped.size(), cv::Size(4, 4));
    EXPECT_EQ(cropped.at<uchar>(0, 0), 2);
    CropImage(ramp, cropped, 3, PositionType::TOP_LEFT);
    EXPECT_EQ(cropped.size(), cv::Size(3, 3));
    EXPECT_EQ(cropped.at<uchar>(0, 0), 0);
    cropped.at<uchar>(0, 0) = 77;
    EXPECT_EQ(ramp.at<uchar>(0, 0), 0);  // a deep copy
    // cropped still holds the 3 x 3 result here, so a negative size has to empty it.
    CropImage(ramp, cropped, -2, PositionType::CENTER);
    EXPECT_TRUE(cropped.empty());

    cv::Mat grey(2, 2, CV_8UC1, cv::Scalar(5)), out;
    ColorImage(grey, out, true);
    EXPECT_EQ(out.channels(), 3);
    cv::Mat bgr(2, 2, CV_8UC3, cv::Scalar(1, 2, 3));
    ColorImage(bgr, out, true);
    // Equal data pointers show that an image already in the wanted form is shared, not copied;
    // writing to out would change bgr.
    EXPECT_EQ(out.data, bgr.data);
    cv::Mat bgra(2, 2, CV_8UC4, cv::Scalar(1, 2, 3, 4));
    for (bool to_color : {true, false}) {
        ColorImage(bgra, out, to_color);
        EXPECT_EQ(out.data, bgra.data);
    }
    ColorImage(bgr, out, false);
    EXPECT_EQ(out.channels(), 1);

    cv::Mat f(1, 2, CV_32FC3);
    f.at<cv::Vec3f>(0, 0) = cv::Vec3f(255, 255, 255);
    f.at<cv::Vec3f>(0, 1) = cv::Vec3f(0, 0, 0);
    std::vector<float> mean = {0.5f, 0.5f, 0.5f}, stdv = {0.5f, 0.5f, 0.5f};
    // Runs in place. With the flag set, 255 is first scaled to 1, giving (1 - 0.5) / 0.5 = 1, and
    // 0 gives -1.
    ASSERT_EQ(NormalizeImage(f, f, mean, stdv, true), QAL_OK);
    EXPECT_NEAR(f.at<cv::Vec3f>(0, 0)[2], 1.0f, 1e-6f);
    EXPECT_NEAR(f.at<cv::Vec3f>(0, 1)[0], -1.0f, 1e-6f);
    // One mean for three channels is refused.
    std::vector<float> short_mean = {0.5f};
    EXPECT_EQ(NormalizeImage(f, f, short_mean, stdv, true), QAL_BAD_ARGUMENT);
}

TEST(RotateImage, QuarterTurnSwapsSidesAndEmptyStaysEmpty) {
    cv::Mat img(20, 40, CV_8UC3, cv::Scalar(200, 100, 50)), out;
    // Even without a turn the output is one pixel larger per side: 40 x 20 becomes 41 x 21.
    rotate_image(img, out, 0, true);
    EXPECT_EQ(out.size(), cv::Size(41, 21));
    rotate_image(img, out, 270, false);  // folds to 90
    EXPECT_EQ(out.size(), cv::Size(21, 41));
    // The middle of the 21 x 41 output, away from any blending with the border.
    EXPECT_EQ(out.at<cv::Vec3b>(20, 10), cv::Vec3b(200, 100, 50));
    rotate_image(cv::Mat(), out, 30, true);
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace qal_lunvek
