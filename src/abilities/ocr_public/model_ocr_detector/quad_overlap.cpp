#include "abilities/ocr_public/model_ocr_detector/quad_overlap.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>

#include "abilities/ocr_public/model_ocr_detector/poly_overlap.h"

namespace qal_lunvek {
namespace {

struct Vec {
    double x;
    double y;
};

// Convex clipping of a quadrilateral by four half-planes adds at most one vertex per half-plane;
// the spare room absorbs rounding at near-degenerate corners, which then go to the clipper.
constexpr int kMaxVertices = 16;

// The clipper bundles nearly coincident edges (positions and slopes rounded to single precision,
// within 1e-6), so an overlap thinner than that vanishes there while its half perimeter would
// count here. Overlaps thinner than this share of the coordinates' magnitude go to the clipper.
// Elsewhere bundling moves a boundary of the convex overlap by less than the tolerance, which
// the single-precision measure does not see.
constexpr double kSliverWidth = 1e-5;

double turn(const Vec& o, const Vec& a, const Vec& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// +1 or -1 when every corner turns the same way (strictly convex and simple for four corners),
// 0 otherwise.
int convex_orientation(const Vec* q) {
    int positive = 0;
    int negative = 0;
    for (int i = 0; i < 4; ++i) {
        const double t = turn(q[i], q[(i + 1) & 3], q[(i + 2) & 3]);
        positive += t > 0.0;
        negative += t < 0.0;
    }
    return positive == 4 ? 1 : (negative == 4 ? -1 : 0);
}

// Keeps the part of `in` on the inner side of the line p -> q (left for orientation +1). Points on
// the line stay; crossings are added only strictly between the two sides, so nothing is doubled.
// Returns the new count, or -1 when it would not fit.
int clip_half_plane(const Vec* in, int n, const Vec& p, const Vec& q, int orientation, Vec* out) {
    int m = 0;
    Vec prev = in[n - 1];
    double dprev = orientation * turn(p, q, prev);
    for (int i = 0; i < n; ++i) {
        const Vec cur = in[i];
        const double dcur = orientation * turn(p, q, cur);
        const bool crosses = (dcur > 0.0 && dprev < 0.0) || (dcur < 0.0 && dprev > 0.0);
        if (crosses) {
            if (m == kMaxVertices) return -1;
            const double t = dprev / (dprev - dcur);
            out[m++] = Vec{prev.x + t * (cur.x - prev.x), prev.y + t * (cur.y - prev.y)};
        }
        if (dcur >= 0.0) {
            if (m == kMaxVertices) return -1;
            out[m++] = cur;
        }
        prev = cur;
        dprev = dcur;
    }
    return m;
}

// The convex fast path: false when the pair must go through the general clipper.
bool convex_overlap(const float* qa, const float* qb, float& measure) {
    Vec a[4];
    Vec b[kMaxVertices];
    double magnitude = 1.0;
    for (int i = 0; i < 4; ++i) {
        a[i] = Vec{qa[2 * i], qa[2 * i + 1]};
        b[i] = Vec{qb[2 * i], qb[2 * i + 1]};
        for (double v : {a[i].x, a[i].y, b[i].x, b[i].y}) {
            if (!std::isfinite(v)) return false;
            magnitude = std::max(magnitude, std::fabs(v));
        }
    }
    const int orientation = convex_orientation(a);
    if (orientation == 0 || convex_orientation(b) == 0) return false;

    Vec scratch[kMaxVertices];
    Vec* cur = b;
    Vec* next = scratch;
    int n = 4;
    for (int i = 0; i < 4 && n > 0; ++i) {
        n = clip_half_plane(cur, n, a[i], a[(i + 1) & 3], orientation, next);
        if (n < 0) return false;
        std::swap(cur, next);
    }
    if (n < 3) {  // a point, an edge or nothing in common
        measure = 0.0f;
        return true;
    }

    // A thin overlap has width ~ 2 * area / perimeter; the bounding box's perimeter bounds the
    // convex overlap's from above, so the estimate errs towards the clipper.
    double twice_area = 0.0;
    double lo_x = cur[0].x, hi_x = cur[0].x, lo_y = cur[0].y, hi_y = cur[0].y;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        twice_area += cur[j].x * cur[i].y - cur[j].y * cur[i].x;
        lo_x = std::min(lo_x, cur[i].x);
        hi_x = std::max(hi_x, cur[i].x);
        lo_y = std::min(lo_y, cur[i].y);
        hi_y = std::max(hi_y, cur[i].y);
    }
    const double box_perimeter = 2.0 * ((hi_x - lo_x) + (hi_y - lo_y));
    if (!(std::fabs(twice_area) > kSliverWidth * magnitude * box_perimeter)) return false;

    // Measured like the clipper's result: vertices rounded to float first.
    cv::Point2f pts[kMaxVertices];
    for (int i = 0; i < n; ++i) pts[i] = cv::Point2f(static_cast<float>(cur[i].x), static_cast<float>(cur[i].y));
    measure = static_cast<float>(polygon_measure(pts, static_cast<size_t>(n)));
    return true;
}

}  // namespace

float quad_area(const float* q) {
    const cv::Point2f pts[4] = {{q[0], q[1]}, {q[2], q[3]}, {q[4], q[5]}, {q[6], q[7]}};
    return static_cast<float>(polygon_measure(pts, 4));
}

float quad_intersect_area(const float* a, const float* b) {
    float measure = 0.0f;
    if (convex_overlap(a, b, measure)) return measure;
    const cv::Point2f pa[4] = {{a[0], a[1]}, {a[2], a[3]}, {a[4], a[5]}, {a[6], a[7]}};
    const cv::Point2f pb[4] = {{b[0], b[1]}, {b[2], b[3]}, {b[4], b[5]}, {b[6], b[7]}};
    return clipped_intersect_area(pa, 4, pb, 4);
}

}  // namespace qal_lunvek
