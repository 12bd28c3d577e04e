/*
 * Exercises the polygon clipper and the overlap measures built on it. Inputs are built as Poly
 * objects, clip_area runs one operation on them, and signed_by_holes_area reduces the result to a
 * number that can be worked out by hand. Further tests cover rejected input, a result written over
 * its own subject and triangle strips. The last group turns to point vectors, where a measure is
 * the area plus half the perimeter, and compares it with OpenCV or with precomputed values.
 */
#include "abilities/ocr_public/model_ocr_detector/gpc.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <iterator>
#include <random>
#include <vector>

#include "abilities/ocr_public/model_ocr_detector/poly_overlap.h"

namespace qal_lunvek {
namespace {

using gpc::gpc_polygon;
using gpc::gpc_vertex;
using gpc::gpc_vertex_list;

// Owns a clipper polygon built from contours of (x, y) pairs.
struct Poly {
    // Starts with no contours and null arrays, because contours are added to it one by one, a clip
    // result may be written into it, and the destructor passes it to gpc_free_polygon even if
    // nothing was added.
    gpc_polygon p{0, nullptr, nullptr};
    Poly() = default;
    // Each contour is a flat x, y, x, y list. Contours beyond the end of holes get flag 0, so
    // leaving holes out marks none of them.
    Poly(std::initializer_list<std::vector<double>> contours, std::vector<int> holes = {}) {
        size_t idx = 0;
        for (const std::vector<double>& xy : contours) {
            std::vector<gpc_vertex> v;
            for (size_t i = 0; i + 1 < xy.size(); i += 2) v.push_back({xy[i], xy[i + 1]});
            // The list only borrows the storage of v, which ends with this iteration.
            gpc_vertex_list list{static_cast<int>(v.size()), v.data()};
            EXPECT_EQ(gpc::gpc_add_contour(&p, &list, idx < holes.size() ? holes[idx] : 0), gpc::GPC_OK);
            ++idx;
        }
    }
    // A copy would share the contour arrays, and both destructors would then free them.
    Poly(const Poly&) = delete;
    Poly& operator=(const Poly&) = delete;
    ~Poly() { gpc::gpc_free_polygon(&p); }
};

// Geometric area with holes subtracted, from the hole flags the clipper reports.
double signed_by_holes_area(const gpc_polygon& p) {
    double total = 0.0;
    for (int c = 0; c < p.num_contours; ++c) {
        const gpc_vertex_list& l = p.contour[c];
        double twice = 0.0;
        for (int i = 0; i < l.num_vertices; ++i) {
            const gpc_vertex& u = l.vertex[i];
            // The modulo joins the last vertex back to the first, closing the contour.
            const gpc_vertex& w = l.vertex[(i + 1) % l.num_vertices];
            twice += u.x * w.y - w.x * u.y;
        }
        // The absolute value drops the turning direction, so the sign depends on the hole flag
        // alone: a 10x10 outer contour with a 4x4 hole gives 100 - 16 = 84.
        const double a = std::fabs(twice) * 0.5;
        total += p.hole[c] ? -a : a;
    }
    return total;
}

// The result polygon is freed on return, so callers get only its area and, if they pass a pointer,
// its number of contours.
double clip_area(gpc::gpc_op op, Poly& s, Poly& c, int* contours = nullptr) {
    Poly r;
    EXPECT_EQ(gpc::gpc_polygon_clip(op, &s.p, &c.p, &r.p), gpc::GPC_OK);
    if (contours) *contours = r.p.num_contours;
    return signed_by_holes_area(r.p);
}

const std::vector<double> kSquareA = {0, 0, 10, 0, 10, 10, 0, 10};
const std::vector<double> kSquareB = {5, 0, 15, 0, 15, 10, 5, 10};

TEST(GpcClip, FourOperationsOnOverlappingSquares) {
    struct Case {
        gpc::gpc_op op;
        double area;
        int contours;
    };
    // The squares share the strip from x = 5 to 10, an area of 50. XOR leaves the strips 0 to 5
    // and 10 to 15, which do not touch and therefore form two contours; the union is 100 + 100 -
    // 50.
    const Case cases[] = {{gpc::GPC_DIFF, 50, 1}, {gpc::GPC_INT, 50, 1}, {gpc::GPC_XOR, 100, 2}, {gpc::GPC_UNION, 150, 1}};
    for (const Case& c : cases) {
        Poly s{kSquareA};
        Poly k{kSquareB};
        int contours = 0;
        EXPECT_NEAR(clip_area(c.op, s, k, &contours), c.area, 1e-9) << "op " << c.op;
        EXPECT_EQ(contours, c.contours) << "op " << c.op;
    }
}

TEST(GpcClip, HolesAreFlaggedAndSubtracted) {
    // A ring: outer 0..10 minus inner 3..7, built by difference, then intersected with a half.
    Poly outer{{0, 0, 10, 0, 10, 10, 0, 10}};
    Poly inner{{3, 3, 7, 3, 7, 7, 3, 7}};
    Poly ring;
    ASSERT_EQ(gpc::gpc_polygon_clip(gpc::GPC_DIFF, &outer.p, &inner.p, &ring.p), gpc::GPC_OK);
    ASSERT_EQ(ring.p.num_contours, 2);
    // A sum of 1 means exactly one of the two is a hole, without relying on the order in which the
    // clipper lists them.
    EXPECT_EQ(ring.p.hole[0] + ring.p.hole[1], 1);
    EXPECT_NEAR(signed_by_holes_area(ring.p), 84.0, 1e-9);

    Poly half{{5, -1, 20, -1, 20, 20, 5, 20}};
    Poly r;
    ASSERT_EQ(gpc::gpc_polygon_clip(gpc::GPC_INT, &ring.p, &half.p, &r.p), gpc::GPC_OK);
    // Right of x = 5 the outer square keeps 5 * 10 = 50 and the hole 2 * 4 = 8, which leaves 42.
    EXPECT_NEAR(signed_by_holes_area(r.p), 42.0, 1e-9);

    // A two-contour input whose second contour is a hole inside the first.
    Poly holed{{0, 0, 10, 0, 10, 10, 0, 10}, {3, 3, 7, 3, 7, 7, 3, 7}};
    Poly all{{-5, -5, 20, -5, 20, 20, -5, 20}};
    // Both contours were added with hole flag 0, yet the inner one is still cut out: the input is
    // filled by the even-odd rule, so nesting decides and not the flag.
    EXPECT_NEAR(clip_area(gpc::GPC_INT, holed, all), 84.0, 1e-9);
}

TEST(GpcClip, SelfIntersectingBowTieCountsEachLobeOnce) {
    // (0,0) (10,10) (10,0) (0,10): two triangles meeting at (5,5), 25 each.
    Poly bow{{0, 0, 10, 10, 10, 0, 0, 10}};
    Poly all{{-1, -1, 11, -1, 11, 11, -1, 11}};
    // The shoelace sum over the bow tie's own four corners cancels to 0. Reaching 50 therefore
    // requires output contours that no longer cross themselves. The union is simply the 12x12 box
    // around it, 144.
    EXPECT_NEAR(clip_area(gpc::GPC_INT, bow, all), 50.0, 1e-9);
    EXPECT_NEAR(clip_area(gpc::GPC_UNION, bow, all), 144.0, 1e-9);
}

TEST(GpcClip, TrivialAndTouchingCases) {
    Poly a{{0, 0, 1, 0, 1, 1, 0, 1}};
    Poly touching{{1, 0, 2, 0, 2, 1, 1, 1}};
    Poly empty;
    // Starts at a value no clip can report, so the first check for 0 also proves that the count
    // was written.
    int contours = -1;
    EXPECT_EQ(clip_area(gpc::GPC_INT, a, touching, &contours), 0.0);
    EXPECT_EQ(contours, 0);
    EXPECT_EQ(clip_area(gpc::GPC_INT, a, empty, &contours), 0.0);
    EXPECT_EQ(contours, 0);
    EXPECT_NEAR(clip_area(gpc::GPC_UNION, empty, a, &contours), 1.0, 1e-12);
    EXPECT_EQ(contours, 1);
    // A contour of two vertices encloses nothing and yields no output polygon.
    Poly line{{0, 0, 5, 5}};
    EXPECT_EQ(clip_area(gpc::GPC_UNION, line, empty, &contours), 0.0);
    EXPECT_EQ(contours, 0);
}

TEST(GpcClip, NearlyCoincidentEdgesGroupWithinTolerance) {
    // Two unit squares side by side with a gap: grouped edges make the union one contour.
    for (double gap : {0.0000001, 0.001}) {
        Poly left{{0, 0, 1, 0, 1, 1, 0, 1}};
        Poly right{{1 + gap, 0, 2, 0, 2, 1, 1 + gap, 1}};
        int contours = 0;
        clip_area(gpc::GPC_UNION, left, right, &contours);
        // Only the contour count is checked, as the area would barely differ: about 2 for the
        // joined squares against 1.999 for the separate ones.
        EXPECT_EQ(contours, gap < 0.00001 ? 1 : 2) << "gap " << gap;
    }
}

TEST(GpcClip, BadInputIsRejectedWithoutTouchingMemory) {
    Poly a{{0, 0, 1, 0, 1, 1}};
    gpc_vertex nan_vertex[3] = {{0, 0}, {NAN, 1}, {1, 1}};
    gpc_vertex_list nan_list{3, nan_vertex};
    int hole = 0;
    gpc_polygon with_nan{1, &hole, &nan_list};
    gpc_polygon negative{-1, nullptr, nullptr};
    gpc_polygon null_contours{2, nullptr, nullptr};
    gpc_vertex_list null_vertices{4, nullptr};
    gpc_polygon null_vertex_array{1, &hole, &null_vertices};
    // These polygons live on the stack and are not wrapped in Poly, so nothing tries to free their
    // arrays.
    for (gpc_polygon* bad : {&with_nan, &negative, &null_contours, &null_vertex_array}) {
        // The count of 7 is deliberately wrong: finding 0 afterwards shows that a rejected call
        // still resets the result.
        gpc_polygon r{7, nullptr, nullptr};
        EXPECT_EQ(gpc::gpc_polygon_clip(gpc::GPC_INT, &a.p, bad, &r), gpc::GPC_BAD_INPUT);
        EXPECT_EQ(r.num_contours, 0);
    }
    gpc_polygon r{0, nullptr, nullptr};
    EXPECT_EQ(gpc::gpc_polygon_clip(static_cast<gpc::gpc_op>(9), &a.p, &a.p, &r), gpc::GPC_BAD_INPUT);
    EXPECT_EQ(gpc::gpc_polygon_clip(gpc::GPC_INT, &a.p, &a.p, nullptr), gpc::GPC_BAD_INPUT);
}

TEST(GpcClip, ResultMayAliasTheSubject) {
    Poly s{kSquareA};
    Poly c{kSquareB};
    // The result replaces the subject's contours inside s, so the destructor of s releases the
    // result.
    ASSERT_EQ(gpc::gpc_polygon_clip(gpc::GPC_INT, &s.p, &c.p, &s.p), gpc::GPC_OK);
    EXPECT_NEAR(signed_by_holes_area(s.p), 50.0, 1e-9);
}

TEST(GpcTristrip, StripsCoverTheClippedArea) {
    Poly ring{{0, 0, 10, 0, 10, 10, 0, 10}, {3, 3, 7, 3, 7, 7, 3, 7}};
    Poly empty;
    Poly half{{5, -1, 20, -1, 20, 20, 5, 20}};
    for (bool clip_half : {false, true}) {
        gpc::gpc_tristrip t{0, nullptr};
        const int status = clip_half ? gpc::gpc_tristrip_clip(gpc::GPC_INT, &ring.p, &half.p, &t)
                                     : gpc::gpc_polygon_to_tristrip(&ring.p, &t);
        ASSERT_EQ(status, gpc::GPC_OK);
        double area = 0.0;
        for (int s = 0; s < t.num_strips; ++s) {
            const gpc_vertex* v = t.strip[s].vertex;
            for (int i = 0; i + 2 < t.strip[s].num_vertices; ++i) {
                // A strip of n vertices holds n - 2 triangles, each made of three consecutive
                // vertices. Their turning direction alternates along the strip, hence the absolute
                // value. The sum matches the polygon's area only if the triangles neither overlap
                // nor leave gaps.
                area += 0.5 * std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                                        (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y));
            }
        }
        EXPECT_NEAR(area, clip_half ? 42.0 : 84.0, 1e-9);
        // A tristrip has no owning wrapper here, so it is freed by hand in each round, and the
        // pointer must come back null.
        gpc::gpc_free_tristrip(&t);
        EXPECT_EQ(t.strip, nullptr);
    }
}

std::vector<cv::Point2f> random_convex_quad(std::mt19937& rng) {
    std::uniform_real_distribution<float> centre(20.f, 80.f);
    std::uniform_real_distribution<float> radius(5.f, 40.f);
    std::uniform_real_distribution<float> jitter(0.f, 1.4f);
    const float cx = centre(rng), cy = centre(rng);
    std::vector<cv::Point2f> pts;
    for (int k = 0; k < 4; ++k) {
        // The jitter stays below a quarter turn (1.4 against about 1.571), so the corners keep
        // their angular order.
        const float a = static_cast<float>(k * CV_PI / 2) + jitter(rng);
        const float r = radius(rng);
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    std::vector<cv::Point2f> hull;
    // Uneven radii can leave a corner inside the triangle of the other three. The hull drops it,
    // so the result may have three points instead of four.
    cv::convexHull(pts, hull);
    return hull;
}

TEST(PolyIntersectArea, MatchesOpenCvOnRandomConvexQuadrilaterals) {
    std::mt19937 rng(20240611u);
    int overlapping = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<cv::Point2f> a = random_convex_quad(rng);
        std::vector<cv::Point2f> b = random_convex_quad(rng);
        if (a.size() < 3 || b.size() < 3) continue;
        std::vector<cv::Point2f> ref;
        // The last argument makes OpenCV also report the overlap when one polygon lies entirely
        // inside the other.
        const float ref_area = cv::intersectConvexConvex(a, b, ref, true);
        const float ref_measure = ref.size() > 2 ? poly_area(ref) : 0.0f;
        const float got = poly_intersect_area(a, b);
        if (ref_area > 0.5f) ++overlapping;
        // Both count area plus half the perimeter; slivers may differ in whether they appear.
        EXPECT_NEAR(got, ref_measure, 1e-3f * std::max(1.0f, ref_measure) + (ref_area < 0.01f ? 1.0f : 0.0f))
            << "trial " << trial;
    }
    // Keeps the test from passing on pairs that mostly miss each other, where both sides would
    // just return 0.
    EXPECT_GT(overlapping, 200);
}

// Self-intersecting quadrilaterals with crossings that meet at or near one point once made the
// sweep swap edges that were not neighbours (a crash or a cycle in the edge list) or emit the
// wrong polygon. Expected: the even-odd intersection's area plus half its boundary, computed
// exactly from the segments.
TEST(PolyIntersectArea, SelfIntersectingQuadrilateralsGiveTheEvenOddOverlap) {
    struct Case {
        std::vector<cv::Point2f> a;
        std::vector<cv::Point2f> b;
        float measure;
    };
    const Case cases[] = {
        {{{0, 2}, {4, 1}, {0, 4}, {2, 3}}, {{3, 2}, {0, 1}, {4, 2}, {1, 3}}, 2.176585f},
        {{{1, 7}, {9, 2}, {5, 5}, {5, 0}}, {{10, 6}, {0, 3}, {9, 9}, {4, 6}}, 6.107561f},
        {{{0, 1}, {2, 4}, {3, 1}, {0, 4}}, {{2, 4}, {0, 3}, {6, 2}, {3, 0}}, 6.453766f},
        {{{1, 2}, {6, 4}, {1, 6}, {6, 0}}, {{4, 2}, {7, 10}, {6, 10}, {2, 6}}, 8.341221f},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::vector<cv::Point2f> a = cases[i].a;
        std::vector<cv::Point2f> b = cases[i].b;
        EXPECT_NEAR(poly_intersect_area(a, b), cases[i].measure, 1e-4f) << "case " << i;
        // Subject and clip polygon change places, which must not affect the measure.
        EXPECT_NEAR(poly_intersect_area(b, a), cases[i].measure, 1e-4f) << "case " << i << " swapped";
    }
}

TEST(PolyMeasures, SquaresAndConversions) {
    const std::vector<cv::Point2f> a = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<cv::Point2f> a_copy = a;
    std::vector<cv::Point2f> b = {{5, 0}, {15, 0}, {15, 10}, {5, 10}};
    std::vector<cv::Point2f> touching = {{10, 0}, {20, 0}, {20, 10}, {10, 10}};
    // 100 of area plus half of the perimeter of 40.
    EXPECT_FLOAT_EQ(poly_area(a), 120.0f);
    // The shared strip is 5x10: 50 of area plus half of 30.
    EXPECT_FLOAT_EQ(poly_intersect_area(a_copy, b), 65.0f);
    EXPECT_FLOAT_EQ(poly_intersect_area(a_copy, touching), 0.0f);
    EXPECT_NEAR(poly_intersect_area(a_copy, a_copy), poly_area(a), 1e-4);
    std::vector<cv::Point2f> bad = {{0, 0}, {NAN, 0}, {1, 1}};
    // -1 reports a failure, which keeps it apart from 0 for polygons that do not overlap.
    EXPECT_EQ(poly_intersect_area(a_copy, bad), -1.0f);

    gpc_polygon p{0, nullptr, nullptr};
    ASSERT_EQ(poly_wrapper(a, p), gpc::GPC_OK);
    std::vector<cv::Point2f> back;
    poly2vec(p.contour[0], back);
    // Exact equality is possible because a float survives the trip through the clipper's doubles
    // unchanged.
    EXPECT_EQ(back, a);
    gpc::gpc_free_polygon(&p);

    std::vector<cv::Point2f> from_mat;
    mat2vec(cv::Mat(), from_mat);
    mat2vec(cv::Mat(2, 3, CV_8UC1, cv::Scalar(1)), from_mat);
    // Neither the empty matrix nor the one with byte elements contributes a point.
    EXPECT_TRUE(from_mat.empty());
    const cv::Mat rows = (cv::Mat_<float>(2, 3) << 1, 2, 9, 3, 4, 9);
    mat2vec(rows, from_mat);
    // Each row yields one point from its first two columns; the 9 in the third is ignored.
    EXPECT_EQ(from_mat, (std::vector<cv::Point2f>{{1, 2}, {3, 4}}));
}

}  // namespace
}  // namespace qal_lunvek
