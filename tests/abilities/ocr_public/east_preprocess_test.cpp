/*
 * Checks how a frame is fitted to a stride-aligned input: first the size arithmetic, then the
 * settings check, then the pixels themselves. The canvas path resizes into the top left corner and
 * leaves the mean colour in the rest. That canvas, normalised by fill_image_input_tensor, serves
 * as the reference for the one-pass path, which must produce the same bytes while its scratch
 * images and tensor are carried from one case to the next. Failing calls must leave their output
 * as it was.
 */
#include "abilities/ocr_public/east_preprocess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace qal_lunvek {
namespace {

TEST(EastPreprocess, TargetSizePerMethod) {
    struct Case {
        int method, target, pool_count, cols, rows;
        cv::Size expected;
    };
    // With five poolings the stride is 32. NO_PADDING_SIDE scales the longer side to the target
    // and rounds the other up: 100x1000 at 128 gives a width of 12.8, which becomes 32.
    // VARIABLE_SIDE ignores the target and rounds the frame's own sides up, so 1000x700 becomes
    // 1024x704.
    const std::vector<Case> cases = {
        {FIX_LONGER_SIDE, 640, 5, 1280, 720, {640, 640}},
        {NO_PADDING_SIDE, 640, 5, 1280, 720, {640, 384}},  // 360 rounded up to a multiple of 32
        {VARIABLE_SIDE, 640, 5, 1000, 700, {1024, 704}},
        {VARIABLE_SIDE, 640, 5, 10, 7, {32, 32}},          // at least one stride
        {NO_PADDING_SIDE, 128, 5, 100, 1000, {32, 128}},
        {FIX_LONGER_SIDE, 128, 0, 5, 5, {128, 128}},       // stride 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(east_target_size(c.cols, c.rows, c.method, c.target, east_total_stride(c.pool_count)), c.expected)
            << c.method << " " << c.cols << "x" << c.rows;
    }
}

TEST(EastPreprocess, InitChecks) {
    struct Case {
        int method, target, pool_count;
        QALStatus expected;
    };
    // The target must be a multiple of the stride only where the method uses it as a side: 600
    // leaves a remainder of 24 against 32, yet passes for VARIABLE_SIDE. Ten poolings give a
    // stride of 1024, and 10240 is ten of those.
    const std::vector<Case> cases = {
        {FIX_LONGER_SIDE, 600, 5, QAL_ABILITY_CONFIG_INVALID},  // not divisible by 32
        {VARIABLE_SIDE, 600, 5, QAL_OK},
        {FIX_LONGER_SIDE, 16, 5, QAL_ABILITY_CONFIG_INVALID},   // below the stride
        {FIX_LONGER_SIDE, 32, 5, QAL_OK},
        {FIX_LONGER_SIDE, 64, -1, QAL_ABILITY_CONFIG_INVALID},
        {FIX_LONGER_SIDE, 64, 31, QAL_ABILITY_CONFIG_INVALID},
        {VARIABLE_SIDE, 1 << 30, 30, QAL_ABILITY_CONFIG_INVALID},  // beyond any frame
        {FIX_LONGER_SIDE, 10240, 10, QAL_OK},
    };
    for (const Case& c : cases) {
        EastResizeParam p;
        p.normalize_method = c.method;
        p.target_longer_size = c.target;
        p.pool_count = c.pool_count;
        EXPECT_EQ(check_east_resize_param("maindetect", p, "larger {}", "divisible {}"), c.expected)
            << c.method << " " << c.target << " " << c.pool_count;
    }
}

TEST(EastPreprocess, CanvasHoldsTheResizedRgbImageOnTheMeanColour) {
    EastResizeParam p;
    p.target_longer_size = 640;
    cv::Mat frame(720, 1280, CV_8UC3, cv::Scalar(10, 20, 30));  // BGR
    cv::Mat canvas;
    float scale = 0.0f;
    ASSERT_EQ(east_canvas_preprocess(frame, p, canvas, scale), QAL_OK);
    EXPECT_FLOAT_EQ(scale, 0.5f);
    ASSERT_EQ(canvas.size(), cv::Size(640, 640));
    ASSERT_EQ(canvas.type(), CV_8UC3);
    // At scale 0.5 the 1280x720 frame covers rows 0 to 359, so this is its last pixel and row 360
    // is the first one of padding.
    EXPECT_EQ(canvas.at<cv::Vec3b>(359, 639), cv::Vec3b(30, 20, 10));   // RGB
    EXPECT_EQ(canvas.at<cv::Vec3b>(360, 0), cv::Vec3b(124, 117, 104));  // mean colour below

    p.normalize_method = NO_PADDING_SIDE;
    ASSERT_EQ(east_canvas_preprocess(frame, p, canvas, scale), QAL_OK);
    EXPECT_EQ(canvas.size(), cv::Size(640, 384));

    // One channel is expanded to three.
    p.normalize_method = VARIABLE_SIDE;
    ASSERT_EQ(east_canvas_preprocess(cv::Mat(700, 1000, CV_8UC1, cv::Scalar(77)), p, canvas, scale), QAL_OK);
    EXPECT_FLOAT_EQ(scale, 1.0f);
    EXPECT_EQ(canvas.size(), cv::Size(1024, 704));
    // At scale 1 the image ends at row 699 and column 999, which makes row 700 padding even in a
    // column the image reaches.
    EXPECT_EQ(canvas.at<cv::Vec3b>(699, 999), cv::Vec3b(77, 77, 77));
    EXPECT_EQ(canvas.at<cv::Vec3b>(700, 999), cv::Vec3b(124, 117, 104));
}

TEST(EastPreprocess, BadImagesAndSettingsFailClearly) {
    EastResizeParam p;
    p.target_longer_size = 64;
    cv::Mat canvas;
    float scale = 1.0f;
    EXPECT_EQ(east_canvas_preprocess(cv::Mat(), p, canvas, scale), QAL_IMAGE_TOO_SMALL);
    EXPECT_EQ(east_canvas_preprocess(cv::Mat(10, 10, CV_32FC3), p, canvas, scale), QAL_IMAGE_TOO_SMALL);
    EXPECT_EQ(east_canvas_preprocess(cv::Mat(1, 1000, CV_8UC3), p, canvas, scale), QAL_IMAGE_TOO_SMALL);  // 64 x 0
    p.is_color = false;
    EXPECT_EQ(east_canvas_preprocess(cv::Mat(10, 10, CV_8UC3), p, canvas, scale), QAL_ABILITY_CONFIG_INVALID);
    // Restored so that the next rejection can come only from pool_count.
    p.is_color = true;
    p.pool_count = 40;
    EXPECT_EQ(east_canvas_preprocess(cv::Mat(10, 10, CV_8UC3), p, canvas, scale), QAL_ABILITY_CONFIG_INVALID);
    EXPECT_TRUE(canvas.empty());
}

TEST(EastPreprocess, OnePassInputEqualsTheNormalisedCanvasWhileItsBuffersAreReused) {
    struct Case {
        int method, cols, rows, channels;
        float std_r;
    };
    // One scratch set and one tensor for the whole sequence, as a stage keeps them: a small image
    // after a large one must not leave pixels of the large one in the padding.
    const std::vector<Case> cases = {
        {FIX_LONGER_SIDE, 1280, 720, 3, 1.0f},  {FIX_LONGER_SIDE, 333, 517, 3, 0.229f},
        {NO_PADDING_SIDE, 1280, 720, 3, 1.0f},  {VARIABLE_SIDE, 101, 37, 1, 0.5f},
        {FIX_LONGER_SIDE, 1280, 720, 3, 1.0f},  {NO_PADDING_SIDE, 37, 101, 1, 1.0f},
    };
    // Declared outside the loop on purpose. The second case is about 165 columns wide in a 256x256
    // input, where the first filled all 256 columns of the upper 144 rows, so stale pixels would
    // show up right of the image.
    cv::Mat grey_bgr, resized;
    Tensor input(0);
    cv::RNG rng(7);
    for (const Case& c : cases) {
        EastResizeParam p;
        p.normalize_method = c.method;
        p.target_longer_size = 256;
        PlaneNorm norm;
        norm.mean[0] = p.mean_r;
        norm.mean[1] = p.mean_g;
        norm.mean[2] = p.mean_b;
        norm.std[0] = c.std_r;
        norm.std[2] = 0.225f;
        cv::Mat image(c.rows, c.cols, CV_8UC(c.channels));
        rng.fill(image, cv::RNG::UNIFORM, 0, 256);

        cv::Mat canvas;
        float canvas_scale = 0.0f;
        ASSERT_EQ(east_canvas_preprocess(image, p, canvas, canvas_scale), QAL_OK);
        Tensor expected(0);
        ASSERT_EQ(fill_image_input_tensor(canvas, false, norm, true, false, expected), QAL_OK);

        float scale = 0.0f;
        ASSERT_EQ(east_input_preprocess(image, p, norm, grey_bgr, resized, input, scale), QAL_OK);
        EXPECT_EQ(scale, canvas_scale);
        ASSERT_EQ(input.shape, expected.shape) << c.cols << "x" << c.rows;
        // The comparison is bit for bit, without tolerance. The shape assertion has to come first,
        // because the byte count is taken from the expected tensor.
        EXPECT_EQ(std::memcmp(input.data<float>(), expected.data<float>(), expected.count * sizeof(float)), 0)
            << c.method << " " << c.cols << "x" << c.rows;
    }

    // A failure leaves the tensor as it was.
    const std::vector<int64_t> shape = input.shape;
    EastResizeParam p;
    p.target_longer_size = 256;
    float scale = 1.0f;
    EXPECT_EQ(east_input_preprocess(cv::Mat(), p, PlaneNorm(), grey_bgr, resized, input, scale), QAL_IMAGE_TOO_SMALL);
    EXPECT_EQ(input.shape, shape);
}

}  // namespace
}  // namespace qal_lunvek
