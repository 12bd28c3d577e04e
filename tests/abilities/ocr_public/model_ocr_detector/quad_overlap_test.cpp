/*
 * Compares the quadrilateral overlap with the general polygon clipper, which acts as the reference
 * through general_measure. Both return the area plus half the perimeter. Convex pairs may differ
 * from the reference by float rounding only, touching pairs must give exactly zero, and shapes
 * outside the convex path must return the very same float. The last test ties the underlying area
 * measures to OpenCV's contour functions.
 */
#include "abilities/ocr_public/model_ocr_detector/quad_overlap.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "abilities/ocr_public/model_ocr_detector/poly_overlap.h"

namespace qal_lunvek {
namespace {

using Quad = std::array<float, 8>;

std::vector<cv::Point2f> points(const Quad& q) { return {{q[0], q[1]}, {q[2], q[3]}, {q[4], q[5]}, {q[6], q[7]}}; }

float general_measure(const Quad& a, const Quad& b) {
    const std::vector<cv::Point2f> pa = points(a);
    const std::vector<cv::Point2f> pb = points(b);
    return clipped_intersect_area(pa.data(), 4, pb.data(), 4);
}

// Convex quadrilaterals of detector sizes and frame coordinates, in either turning direction:
// corners at increasing angles around a centre, some snapped to whole pixels so that edges and
// corners of the two coincide exactly, as axis-aligned detector boxes do.
Quad random_convex_quad(std::mt19937& rng, float cx, float cy) {
    std::uniform_real_distribution<float> radius(4.f, 120.f), jitter(0.f, 1.2f), unit(0.f, 1.f);
    Quad q;
    const bool snap = unit(rng) < 0.3f;
    const bool clockwise = unit(rng) < 0.5f;
    const float start = unit(rng) * 6.2831853f;
    for (int k = 0; k < 4; ++k) {
        // The scaled jitter is at most 0.36 radians against steps of about 1.57, so the corners
        // cannot change order around the centre. The radii vary freely, though, so a dented shape
        // is possible and callers have to filter with convex().
        const float angle = start + (clockwise ? -1.f : 1.f) * (static_cast<float>(k) * 1.5707963f + jitter(rng) * 0.3f);
        const float r = radius(rng);
        q[2 * k] = cx + r * std::cos(angle);
        q[2 * k + 1] = cy + r * std::sin(angle);
        if (snap) {
            q[2 * k] = std::round(q[2 * k]);
            q[2 * k + 1] = std::round(q[2 * k + 1]);
        }
    }
    return q;
}

struct NamedPair {
    const char* name;
    Quad a;
    Quad b;
};

// Besides convexity this demands an area above 1, which keeps nearly flat shapes out of the
// comparison.
bool convex(const Quad& q) {
    const std::vector<cv::Point2f> p = points(q);
    return cv::isContourConvex(p) && std::fabs(cv::contourArea(p)) > 1.0;
}

TEST(QuadOverlap, ConvexPairsMatchTheGeneralClipperWithinFloatRounding) {
    std::mt19937 rng(16u);
    std::uniform_real_distribution<float> centre(0.f, 2000.f), shift(-60.f, 60.f);
    int overlapping = 0;
    int pairs = 0;
    while (pairs < 20000) {
        const float cx = centre(rng), cy = centre(rng);
        const Quad a = random_convex_quad(rng, cx, cy);
        const Quad b = random_convex_quad(rng, cx + shift(rng), cy + shift(rng));
        // Rejected pairs are skipped before the count goes up, so the loop really makes 20000
        // comparisons.
        if (!convex(a) || !convex(b)) continue;
        ++pairs;
        const float general = general_measure(a, b);
        // A failure would show as -1. It has to stop the test here, because this value also sets
        // the tolerance below.
        ASSERT_GE(general, 0.0f) << "pair " << pairs;
        const float fast = quad_intersect_area(a.data(), b.data());
        if (general > 0.0f) ++overlapping;
        // The tolerance is relative: 0.003 for a measure of 10000. Where the clipper finds no
        // overlap it shrinks to zero, so the fast path must then return exactly 0.
        EXPECT_NEAR(fast, general, 3e-7f * general) << "pair " << pairs;
    }
    EXPECT_GT(overlapping, 10000);

    // A quadrilateral with itself, and nested ones: the overlap is the inner one's own measure.
    const Quad outer = {0, 0, 100, 0, 100, 50, 0, 50};
    const Quad inner = {10, 10, 60, 12, 58, 40, 12, 38};
    // The measure is 5000 + 150 = 5150, and the tolerance of 0.0005 is about one float step at
    // that size.
    EXPECT_NEAR(quad_intersect_area(outer.data(), outer.data()), quad_area(outer.data()), 1e-7f * 5000);
    EXPECT_NEAR(quad_intersect_area(outer.data(), inner.data()), quad_area(inner.data()), 1e-7f * 2000);
    EXPECT_NEAR(quad_intersect_area(inner.data(), outer.data()), quad_area(inner.data()), 1e-7f * 2000);
}

TEST(QuadOverlap, TouchingQuadrilateralsMeasureZero) {
    const NamedPair cases[] = {
        {"shared edge", {0, 0, 10, 0, 10, 10, 0, 10}, {10, 0, 20, 0, 20, 10, 10, 10}},
        {"shared edge, opposite turns", {0, 0, 10, 0, 10, 10, 0, 10}, {10, 10, 20, 10, 20, 0, 10, 0}},
        {"shared corner", {0, 0, 10, 0, 10, 10, 0, 10}, {10, 10, 20, 10, 20, 20, 10, 20}},
        {"part of an edge", {0, 0, 10, 0, 10, 10, 0, 10}, {10, 2, 14, 2, 14, 6, 10, 6}},
        {"shared slanted edge", {0, 0, 3, 1, 2, 4, -1, 3}, {3, 1, 6, 2, 5, 5, 2, 4}},
        {"corner on a slanted edge", {0, 0, 4, 2, 2, 6, -2, 4}, {3, 4, 6, 4, 6, 8, 3, 8}},
        {"apart", {0, 0, 10, 0, 10, 10, 0, 10}, {11, 0, 20, 0, 20, 10, 11, 10}},
    };
    for (const NamedPair& c : cases) {
        // Zero has to be exact. If the shared edge of length 10 survived as a polygon without
        // width, its perimeter of 20 would still add 10 to the measure.
        EXPECT_EQ(quad_intersect_area(c.a.data(), c.b.data()), 0.0f) << c.name;
        EXPECT_EQ(quad_intersect_area(c.b.data(), c.a.data()), 0.0f) << c.name << " swapped";
        EXPECT_EQ(general_measure(c.a, c.b), 0.0f) << c.name << " (general clipper)";
    }
}

// Where the convex path does not apply, the answer is the general clipper's, bit for bit.
TEST(QuadOverlap, OtherShapesTakeTheGeneralClipper) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float wide = 9.999999f;  // one float step below 10: a sliver the clipper bundles away
    const NamedPair cases[] = {
        {"self-intersecting", {0, 0, 10, 10, 10, 0, 0, 10}, {2, 1, 12, 1, 12, 9, 2, 9}},
        {"self-intersecting both", {0, 2, 4, 1, 0, 4, 2, 3}, {3, 2, 0, 1, 4, 2, 1, 3}},
        {"non-convex dart", {0, 0, 10, 5, 0, 10, 3, 5}, {1, 1, 9, 1, 9, 9, 1, 9}},
        {"repeated corner", {0, 0, 10, 0, 10, 0, 0, 10}, {1, 1, 9, 1, 9, 9, 1, 9}},
        {"three collinear corners", {0, 0, 5, 0, 10, 0, 5, 8}, {1, -1, 9, -1, 9, 6, 1, 6}},
        {"sliver", {0, 0, 10, 0, 10, 10, 0, 10}, {wide, 0, 20, 0, 20, 10, wide, 10}},
        {"not finite", {0, 0, 10, 0, 10, nan, 0, 10}, {1, 1, 9, 1, 9, 9, 1, 9}},
    };
    for (const NamedPair& c : cases) {
        // Plain equality also works for the input that is not finite, because the failure is
        // reported as -1 and not as NaN.
        EXPECT_EQ(quad_intersect_area(c.a.data(), c.b.data()), general_measure(c.a, c.b)) << c.name;
        // The operands are swapped in both calls, so that each comparison runs the clipper in the
        // same order.
        EXPECT_EQ(quad_intersect_area(c.b.data(), c.a.data()), general_measure(c.b, c.a)) << c.name << " swapped";
    }
    // The bow-tie's overlap with a box is its two lobes (even-odd), not its hull.
    const Quad bow = {0, 0, 10, 10, 10, 0, 0, 10};
    const Quad all = {-1, -1, 11, -1, 11, 11, -1, 11};
    // Each lobe has an area of 25 and sides of 10, 7.071 and 7.071, which gives 25 + 12.071 =
    // 37.071, or about 74.142 for both. The hull would measure 100 + 20 = 120.
    const float lobes = 2 * (25 + 0.5f * (10 + 2 * std::sqrt(50.0f)));
    EXPECT_NEAR(quad_intersect_area(all.data(), bow.data()), lobes, 1e-4f);
    EXPECT_EQ(quad_intersect_area(all.data(), Quad{0, 0, 10, nan, 10, 10, 0, 10}.data()), -1.0f);
    // Pins down why the sliver belongs in the table above: its overlap is about a millionth wide
    // but 10 long, so measuring it instead of bundling it away would give about 10.
    EXPECT_EQ(general_measure(Quad{0, 0, 10, 0, 10, 10, 0, 10}, Quad{wide, 0, 20, 0, 20, 10, wide, 10}), 0.0f);
}

TEST(QuadOverlap, MeasuresFollowOpenCvArithmetic) {
    std::mt19937 rng(5u);
    std::uniform_real_distribution<float> coordinate(-500.f, 1500.f);
    for (int trial = 0; trial < 2000; ++trial) {
        // The vertex count cycles through 3 to 8, so one trial in six has four corners and also
        // reaches quad_area. Random corners often cross over, where the expected area is the
        // absolute value of the signed sum and not the even-odd area.
        std::vector<cv::Point2f> pts(static_cast<size_t>(3 + trial % 6));
        for (cv::Point2f& p : pts) p = {coordinate(rng), coordinate(rng)};
        // The sum is formed in double and rounded to float once, at the end.
        const float expected = static_cast<float>(std::fabs(cv::contourArea(pts)) + 0.5 * cv::arcLength(pts, true));
        EXPECT_FLOAT_EQ(poly_area(pts), expected) << "trial " << trial;
        if (pts.size() == 4) {
            const Quad q = {pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y, pts[3].x, pts[3].y};
            EXPECT_FLOAT_EQ(quad_area(q.data()), expected) << "trial " << trial;
        }
    }
}

}  // namespace
}  // namespace qal_lunvek
