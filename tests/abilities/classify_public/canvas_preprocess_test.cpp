/*
 * Checks the sizes, colours and refusals of make_classifier_canvas, then the turning done by
 * turn_by_orientation_class. The inputs are synthetic: a horizontal ramp whose pixel value tells
 * its source column, so a canvas pixel shows where the cut began, and a crop with one marked
 * corner, which shows the way it was turned.
 */
#include "abilities/classify_public/canvas_preprocess.h"

#include <gtest/gtest.h>

#include <vector>

#include "abilities/classify_public/quarter_turn.h"

namespace qal_lunvek {
namespace {

// A crop whose column x holds the value x (all three channels), so cuts are visible.
cv::Mat ramp(int cols, int rows) {
    // Values wrap at 256, so columns 0 and 256 of a 300-wide ramp both hold 0. The expected first
    // columns go up to 100 and stay clear of that.
    cv::Mat m(rows, cols, CV_8UC3);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) m.at<cv::Vec3b>(y, x) = cv::Vec3b(x % 256, x % 256, x % 256);
    return m;
}

TEST(CanvasPreprocess, SizesCutsAndPlacement) {
    struct Case {
        const char* name;
        int cols, rows, longer, shorter, crop;
        cv::Size canvas;
        int filled_rows;   // rows of the canvas that hold the image
        int first_column;  // value of canvas column 0: the resized column the cut starts at
    };
    // Resized sides are cut down to whole pixels: 300 x 100 with a longer side of 224 gives 100 *
    // 224 / 300 = 74 rows, and the rest of the canvas is fill. For "shorter and crop", 400 x 300
    // becomes 298 x 224, the cut starts at (298 - 200) / 2 = 49, and 49 * 400 / 298 is about
    // source column 65.
    const std::vector<Case> cases = {
        {"longer only", 300, 100, 224, 0, 0, {224, 224}, 74, 0},
        {"shorter only", 300, 100, 0, 112, 0, {112, 112}, 112, 100},  // cut starts at resized column 112
        {"both, wide", 300, 100, 224, 112, 0, {224, 112}, 112, 0},
        {"both, tall", 100, 300, 224, 112, 0, {112, 224}, 224, 0},
        {"shorter and crop", 400, 300, 0, 224, 200, {200, 200}, 200, 65},  // column 49 of 298
        {"neither", 30, 20, 0, 0, 0, {30, 20}, 20, 0},
        {"longer and crop, 2:1", 200, 100, 256, 0, 224, {224, 224}, 128, 12},  // 256 x 128: cut 16 each side
    };
    for (const Case& c : cases) {
        CanvasParam p;
        p.target_longer_size = c.longer;
        p.target_shorter_size = c.shorter;
        p.crop_size = c.crop;
        cv::Mat canvas;
        ASSERT_EQ(make_classifier_canvas(ramp(c.cols, c.rows), p, canvas), QAL_OK) << c.name;
        ASSERT_EQ(canvas.size(), c.canvas) << c.name;
        ASSERT_EQ(canvas.type(), CV_8UC3) << c.name;
        // Interpolation and rounding may move the value by one.
        EXPECT_NEAR(canvas.at<cv::Vec3b>(0, 0)[0], c.first_column, 1) << c.name;
        if (c.filled_rows < c.canvas.height) {
            // The row just below the image must be fill and the row above it must not. Ramp pixels
            // have three equal channels, so they can never match the fill colour by chance.
            EXPECT_EQ(canvas.at<cv::Vec3b>(c.filled_rows, 0), cv::Vec3b(124, 117, 104)) << c.name;  // R, G, B
            EXPECT_NE(canvas.at<cv::Vec3b>(c.filled_rows - 1, 5), cv::Vec3b(124, 117, 104)) << c.name;
        }
    }
}

TEST(CanvasPreprocess, ConvertsToRgbAndFailsClearly) {
    CanvasParam p;
    p.target_longer_size = 8;
    cv::Mat canvas;
    // An 8 x 4 image already has the target longer side, so the pixel changes only by the swap
    // from BGR to RGB.
    ASSERT_EQ(make_classifier_canvas(cv::Mat(4, 8, CV_8UC3, cv::Scalar(1, 2, 3)), p, canvas), QAL_OK);
    EXPECT_EQ(canvas.at<cv::Vec3b>(0, 0), cv::Vec3b(3, 2, 1));

    struct Case {
        const char* name;
        cv::Mat image;
        int longer, shorter;
        bool is_color;
        QALStatus expected;
    };
    const std::vector<Case> cases = {
        {"empty, longer only: no height target", cv::Mat(), 224, 0, true, QAL_ABILITY_CONFIG_INVALID},
        {"empty with both sides", cv::Mat(), 224, 112, true, QAL_IMAGE_TOO_SMALL},
        {"colour off", cv::Mat(4, 4, CV_8UC3), 8, 0, false, QAL_ABILITY_CONFIG_INVALID},
        {"resized side below 1", cv::Mat(1, 1000, CV_8UC3), 100, 0, true, QAL_IMAGE_TOO_SMALL},
        {"float image", cv::Mat(4, 4, CV_32FC3), 8, 0, true, QAL_IMAGE_TOO_SMALL},
        {"resized beyond any canvas", cv::Mat(1, 10000, CV_8UC3), 0, 224, true, QAL_IMAGE_TOO_SMALL},
    };
    for (const Case& c : cases) {
        CanvasParam q;
        q.target_longer_size = c.longer;
        q.target_shorter_size = c.shorter;
        q.is_color = c.is_color;
        EXPECT_EQ(make_classifier_canvas(c.image, q, canvas), c.expected) << c.name;
        // The canvas still holds the successful result from above when the first case runs, so
        // that case also shows that a refusal clears the output.
        EXPECT_TRUE(canvas.empty()) << c.name;
    }

    CanvasParam bad;
    bad.std_g = 0.0f;
    EXPECT_EQ(check_canvas_param("direct", bad), QAL_ABILITY_CONFIG_INVALID);
    bad = CanvasParam();
    bad.crop_size = -1;
    EXPECT_EQ(check_canvas_param("direct", bad), QAL_ABILITY_CONFIG_INVALID);
    EXPECT_EQ(check_canvas_param("direct", CanvasParam()), QAL_OK);
}

TEST(QuarterTurn, ByOrientationClass) {
    cv::Mat crop(100, 200, CV_8UC1, cv::Scalar(0));
    crop.at<uchar>(0, 0) = 9;  // top-left marker
    struct Case {
        int cls;
        cv::Size size;
        cv::Point marker;
    };
    // Class 1 is a clockwise quarter turn, which takes the top-left marker to the top right, (99,
    // 0). Class 2 is a half turn and class 3 a counter-clockwise quarter turn. Class 4 leaves the
    // crop as it is, like class 0.
    const Case cases[] = {{0, {200, 100}, {0, 0}}, {1, {100, 200}, {99, 0}}, {2, {200, 100}, {199, 99}},
                          {3, {100, 200}, {0, 199}}, {4, {200, 100}, {0, 0}}};
    for (const Case& c : cases) {
        const cv::Mat turned = turn_by_orientation_class(crop, c.cls);
        ASSERT_EQ(turned.size(), c.size) << c.cls;
        EXPECT_EQ(turned.at<uchar>(c.marker), 9) << c.cls;
        // Unturned crops share the input's pixels instead of copying them, so writing to such a
        // result would also change the crop.
        EXPECT_EQ(turned.data == crop.data, c.cls == 0 || c.cls == 4) << c.cls;
    }
}

}  // namespace
}  // namespace qal_lunvek
