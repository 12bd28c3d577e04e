/*
 * Covers the geometry of text quadrilaterals: finding their reading direction, widening them by
 * margins, warping them upright, and turning points and images by quarter turns. A quadrilateral
 * is eight floats, x and y of P0 to P3, in an image whose y axis points down. The margin crop
 * yields the pixels, the inverse matrix that leads back to the source, and, when the result object
 * is writable, the widened corners in crop_coords. Bad input takes one of two forms: the margin
 * crop and crop clear their outputs, while the anticlockwise crops return QAL_OK with a 1 x 1
 * image.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/image_process/perspective_crop.h"
#include "core/image_process/quad_geometry.h"
#include "interface/qal_status.h"

namespace qal_lunvek {
namespace {

tesk::OcrResult quad(std::vector<float> coords) {
    tesk::OcrResult r;
    r.coords = std::move(coords);
    return r;
}

// The result follows the edge from P0 to P1: 0 right, 1 up, 2 left, 3 down. Input without a usable
// direction also gives 2, so a caller cannot tell it from an upside-down quadrilateral.
TEST(GetOriginDir, UprightRotatedAndDegenerate) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> q;
        int dir;
    };
    const Case cases[] = {
        {{0, 0, 10, 0, 10, 5, 0, 5}, 0},
        {{5, 0, 5, 10, 0, 10, 0, 0}, 3},   // P0P1 points down
        {{0, 10, 0, 0, 5, 0, 5, 10}, 1},   // up
        {{10, 5, 0, 5, 0, 0, 10, 0}, 2},   // left
        {{3, 3, 3, 3, 3, 3, 3, 3}, 2},     // all corners equal
        {{0, 0, nan, 0, 10, 5, 0, 5}, 2},
        {{0, 0, 10, 0}, 2},
    };
    // The failure message reads q[0] and q[1], so a new case needs at least two numbers.
    for (const Case& c : cases) EXPECT_EQ(get_origin_dir(c.q), c.dir) << c.q[0] << "," << c.q[1] << " " << c.q.size();
}

// Channel 0 holds x and channel 1 holds y, so pixels differ by position and a shifted crop cannot
// pass as equal.
cv::Mat gradient_image(int rows, int cols) {
    cv::Mat img(rows, cols, CV_8UC3);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) img.at<cv::Vec3b>(y, x) = cv::Vec3b(x % 256, y % 256, 128);
    return img;
}

TEST(MarginCrop, StartCornersMarginsAndClamping) {
    const cv::Mat img = gradient_image(100, 200);
    struct Case {
        std::vector<float> q;
        float l, r, t, b;
        int start;
        std::vector<float> crop_coords;
        cv::Size size;
    };
    // Margins are fractions of the height, not of the width. In the first case the widths 99.3 and
    // about 100 average to 99.65, cut to 99. The size is given in the reading direction: with
    // start 1 the region is 30 wide and 78 high in the image, yet the crop is 78 x 30, from 60 + 3
    // + 15. crop_coords begins with the corner that start names.
    const Case cases[] = {
        // No margins: the mean width by the mean height, corners truncated.
        {{20.7f, 30, 120, 30, 120, 60, 20, 60.9f}, 0, 0, 0, 0, 0, {20, 30, 120, 30, 120, 60, 20, 60}, {99, 30}},
        // Margins of 0.5 x 30 = 15 left/right and 0.2 x 30 = 6 top/bottom.
        {{50, 30, 150, 30, 150, 60, 50, 60}, 0.5f, 0.5f, 0.2f, 0.2f, 0, {35, 24, 165, 24, 165, 66, 35, 66}, {130, 42}},
        // P0 would go to x = -7: clamped to 0, the width keeps the full margin.
        {{8, 30, 108, 30, 108, 60, 8, 60}, 0.5f, 0.5f, 0, 0, 0, {0, 30, 123, 30, 123, 60, 0, 60}, {130, 30}},
        // start 1: P1 first; right margin (15) moves P1, P2 up, left margin (3) moves P0, P3 down.
        {{100, 80, 100, 20, 130, 20, 130, 80}, 0.1f, 0.5f, 0, 0, 1, {100, 5, 130, 5, 130, 83, 100, 83}, {78, 30}},
        // start 2 (upside down): the bottom margin lies at the image's top.
        {{130, 60, 30, 60, 30, 30, 130, 30}, 0, 0, 0.1f, 0.2f, 2, {30, 24, 130, 24, 130, 63, 30, 63}, {100, 39}},
        // start 3 (quarter turn clockwise): left and right margins run along the image's y axis.
        {{60, 30, 60, 90, 30, 90, 30, 30}, 0.1f, 0.1f, 0, 0, 3, {30, 27, 60, 27, 60, 93, 30, 93}, {66, 30}},
    };
    for (const Case& c : cases) {
        tesk::OcrResult r = quad(c.q);
        cv::Mat dst, inv;
        // This overload takes a writable result and stores the widened corners in it.
        ASSERT_EQ(get_warpped_image_general(dst, inv, img, r, c.l, c.r, c.t, c.b, c.start), QAL_OK) << c.start;
        EXPECT_EQ(r.crop_coords, c.crop_coords) << "start " << c.start;
        EXPECT_EQ(dst.size(), c.size) << "start " << c.start;
        EXPECT_EQ(inv.size(), cv::Size(3, 3));

        cv::Mat dst2, inv2;
        // The const overload must give the same pixels while leaving crop_coords as it was.
        const tesk::OcrResult untouched = quad(c.q);
        ASSERT_EQ(get_warpped_image(dst2, inv2, img, untouched, c.l, c.r, c.t, c.b, c.start), QAL_OK);
        EXPECT_EQ(cv::norm(dst, dst2, cv::NORM_INF), 0.0);
        EXPECT_EQ(untouched.crop_coords, quad(c.q).crop_coords);
    }
    // The inverse maps the crop's origin back to the pushed first corner.
    tesk::OcrResult r = quad({50, 30, 150, 30, 150, 60, 50, 60});
    cv::Mat dst, inv;
    // The short form takes one margin for left and right and one for top and bottom.
    get_warpped_image(dst, inv, img, r, 0.5f, 0.2f, 0);
    // The crop's (0, 0) must land on the widened corner, not on P0: 50 - 15 = 35 and 30 - 6 = 24.
    const std::vector<float> back = coords_perspective_transform({0, 0}, inv);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_NEAR(back[0], 35, 1e-3);
    EXPECT_NEAR(back[1], 24, 1e-3);
}

TEST(MarginCrop, BadQuadrilateralsGiveAnEmptyCrop) {
    const cv::Mat img = gradient_image(100, 200);
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> bad = {
        {5, 5, 5, 5, 5, 5, 5, 5},               // zero size (OpenCV would return a source-sized image)
        {0, 0, 10, 0, 20, 0, 30, 0},            // collinear, no height
        {0, 0, inf, 0, 10, 10, 0, 10},
        {0, 0, 10, 0},
        {0, 0, 0.5f, 0, 0.5f, 0.5f, 0, 0.5f},   // below one pixel
        {-1, -1, -1, -1, -1, -1, -1, -1},
    };
    for (const std::vector<float>& q : bad) {
        tesk::OcrResult r = quad(q);
        // Both outputs start filled, so being empty afterwards proves they were cleared and no old
        // crop can be mistaken for a result.
        cv::Mat dst(3, 3, CV_8UC3), inv(3, 3, CV_64F);
        EXPECT_EQ(get_warpped_image_general(dst, inv, img, r, 0, 0, 0, 0, 0), QAL_BAD_ARGUMENT);
        EXPECT_TRUE(dst.empty());
        EXPECT_TRUE(inv.empty());
        cv::Mat out(3, 3, CV_8UC3);
        EXPECT_TRUE(crop(img, q, out, 0, 0).empty());
        EXPECT_TRUE(out.empty());
    }
    tesk::OcrResult r = quad({0, 0, 10, 0, 10, 10, 0, 10});
    cv::Mat dst, inv;
    EXPECT_EQ(get_warpped_image_general(dst, inv, cv::Mat(), r, 0, 0, 0, 0, 0), QAL_BAD_ARGUMENT);
    // A model output far larger than any frame is capped at the frame bound.
    r = quad({0, 0, 1e7f, 0, 1e7f, 20, 0, 20});
    ASSERT_EQ(get_warpped_image_general(dst, inv, img, r, 0, 0, 0, 0, 0), QAL_OK);
    // Only the oversized side is capped; the height stays 20.
    EXPECT_EQ(dst.size(), cv::Size(kMaxCropSide, 20));
}

TEST(Crop, SidesFromEdgesOrArguments) {
    const cv::Mat img = gradient_image(100, 200);
    const std::vector<float> q = {10, 10, 70, 10, 70, 40, 10, 45};
    cv::Mat dst;
    // Zero for both sides means they are measured from the quadrilateral.
    cv::Mat m = crop(img, q, dst, 0, 0);
    EXPECT_EQ(dst.size(), cv::Size(60, 35));  // longer of 60/60 and 30/35
    EXPECT_EQ(m.size(), cv::Size(3, 3));
    // The arguments are height, then width, the reverse of cv::Size.
    crop(img, q, dst, 100, 50);
    EXPECT_EQ(dst.size(), cv::Size(50, 100));
}

TEST(RotatedRectSides, PicksTheTopLeftCorner) {
    float w = 0, h = 0;
    // Unrotated, the corners run bottom-left, top-left, top-right, bottom-right. Starting from the
    // top-left, w gets the 20 side and h the 40 side, the reverse of the rectangle's own size.
    const float ret = compute_rrect_w_h(cv::RotatedRect({50, 50}, {40, 20}, 0), w, h);
    EXPECT_FLOAT_EQ(w, 20);
    EXPECT_FLOAT_EQ(h, 40);
    EXPECT_FLOAT_EQ(ret, h);
    // Beyond the search bound corner 0 is used.
    compute_rrect_w_h(cv::RotatedRect({200000, 200000}, {40, 20}, 0), w, h);
    // Starting from corner 0, the bottom-left, swaps the two sides, so far-off rectangles report
    // them the other way round.
    EXPECT_FLOAT_EQ(w, 40);
    EXPECT_FLOAT_EQ(h, 20);
}

TEST(QuadHelpers, BoxesRotationsAndConversions) {
    EXPECT_EQ(find_min_rect_quad(quad({3, 4, 9, 1, 7, 8, 2, 6})), (std::vector<float>{2, 1, 9, 8}));
    // Without points the starting bounds come back unchanged: an inverted box whose minimum
    // exceeds its maximum.
    EXPECT_EQ(find_min_rect_quad(quad({})), (std::vector<float>{10000, 10000, -1, -1}));
    tesk::OcrResult r = quad({0, 0, 1, 1, 2, 2, 3, 3});
    // P0 stays first and P1 changes places with P3, which reverses the winding.
    clockwise2anti(r);
    EXPECT_EQ(r.coords, (std::vector<float>{0, 0, 3, 3, 2, 2, 1, 1}));

    cv::Point2f out(-5, -5);
    // Turns outside the handled range return -1 and leave out as it was.
    EXPECT_EQ(rotate_point2f(4, {1, 2}, 10, 20, out), -1);
    EXPECT_EQ(out, cv::Point2f(-5, -5));
    rotate_point2f(1, {1, 2}, 10, 20, out);
    // In a 10 x 20 image one turn maps (x, y) to (y, 10 - 1 - x), so (1, 2) goes to (2, 8). Three
    // turns give (20 - 1 - y, x) = (17, 1).
    EXPECT_EQ(out, cv::Point2f(2, 8));
    rotate_point2f(3, {1, 2}, 10, 20, out);
    EXPECT_EQ(out, cv::Point2f(17, 1));
    r = quad({1, 2, 1, 2, 1, 2, 1, 2});
    rotate_loc_region(r, -5, 10, 20);  // (-5 + 4) % 4 is negative
    // C++ keeps the sign in %, so -1 % 4 stays -1, matches no turn, and the region ends up as
    // zeros.
    EXPECT_EQ(r.coords, std::vector<float>(8, 0));
    r = quad({1, 2, 1, 2, 1, 2, 1, 2});
    rotate_loc_region(r, -2, 10, 20);
    // -2 + 4 = 2, a half turn: 10 - 1 - 1 = 8 and 20 - 1 - 2 = 17.
    EXPECT_EQ(r.coords[0], 8);
    EXPECT_EQ(r.coords[1], 17);

    cv::Mat img = (cv::Mat_<uchar>(2, 3) << 1, 2, 3, 4, 5, 6), turned;
    rotate_full_img(img, 0, 1, turned);
    EXPECT_EQ(turned.size(), cv::Size(2, 3));
    EXPECT_EQ(turned.at<uchar>(0, 0), 3);  // anticlockwise: the top-right comes to the top-left
    rotate_full_img(img, 3, 2, turned);    // k = 3, clockwise
    // A clockwise turn brings the bottom-left pixel, 4, to the top-left.
    EXPECT_EQ(turned.at<uchar>(0, 0), 4);
    EXPECT_TRUE(coords_perspective_transform({1, 2}, cv::Mat()).empty());
}

TEST(AnticlockwiseCrops, CrossedCornersGiveABlackPixel) {
    const cv::Mat img = gradient_image(100, 200);
    cv::Mat dst;
    // Anticlockwise on screen: top-left, bottom-left, bottom-right, top-right.
    tesk::OcrResult r = quad({20, 20, 20, 60, 120, 60, 120, 20});
    ASSERT_EQ(get_warpped_image(dst, img, r, 0.0f), QAL_OK);
    EXPECT_EQ(dst.size(), cv::Size(100, 40));
    r = quad({120, 20, 120, 60, 20, 60, 20, 20});  // clockwise given where anticlockwise is expected
    // The status is still QAL_OK, so a caller has to look at the size to notice that there is no
    // real crop.
    ASSERT_EQ(get_warpped_image(dst, img, r, 0.0f), QAL_OK);
    EXPECT_EQ(dst.size(), cv::Size(1, 1));
    r = quad({20, 20, 20, 60, 120, 60, 120, 20});
    ASSERT_EQ(get_warpped_image_exact(dst, img, r), QAL_OK);
    EXPECT_EQ(dst.size(), cv::Size(100 + 2 * 6, 40 + 2 * 6));
    std::vector<float> box = {20, 20, 120, 60};
    ASSERT_EQ(get_cropped_image(dst, img, box, 0.1f), QAL_OK);
    // The box is left, top, right, bottom. The margin is 0.1 x 40 = 4 per side, giving 108 x 48.
    EXPECT_EQ(dst.size(), cv::Size(108, 48));
    // Lies wholly outside the 200 x 100 image.
    box = {300, 300, 400, 400};
    ASSERT_EQ(get_cropped_image(dst, img, box, 0.1f), QAL_OK);
    EXPECT_EQ(dst.size(), cv::Size(1, 1));
}

}  // namespace
}  // namespace qal_lunvek
