// Feeds two polygons of arbitrary floats (NaN and infinities included) to the four clip
// operations and to poly_intersect_area. Checks that non-finite input is refused, that every
// result is well formed, that the intersection of simple polygons is no larger than either, and
// that each result agrees with the even-odd combination of the inputs on a grid of sample points.
// Input: byte 0 (low seven bits) and byte 1 give the vertex counts of a and b (modulo 9), then
// the x, y coordinates of a's vertices and of b's: floats in native byte order, or single bytes
// on a small integer grid when the top bit of byte 0 is set.

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "abilities/ocr_public/model_ocr_detector/gpc.h"
#include "abilities/ocr_public/model_ocr_detector/poly_overlap.h"

namespace {

using gpc::gpc_polygon;
using gpc::gpc_vertex;
using gpc::gpc_vertex_list;

using Contour = std::vector<gpc_vertex>;

bool all_finite(const std::vector<cv::Point2f>& pts) {
    for (const cv::Point2f& p : pts) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    return true;
}

Contour to_contour(const std::vector<cv::Point2f>& pts) {
    Contour c;
    for (const cv::Point2f& p : pts) c.push_back({p.x, p.y});
    return c;
}

// Crossing-number test over every contour, half-open in y so each crossing counts once.
bool inside(const std::vector<Contour>& contours, double x, double y) {
    bool in = false;
    for (const Contour& c : contours) {
        const size_t n = c.size();
        for (size_t i = 0; i < n; ++i) {
            const gpc_vertex& u = c[i];
            const gpc_vertex& w = c[(i + 1) % n];
            if ((u.y > y) != (w.y > y) && x < u.x + (y - u.y) * (w.x - u.x) / (w.y - u.y)) in = !in;
        }
    }
    return in;
}

bool combine(gpc::gpc_op op, bool in_a, bool in_b) {
    switch (op) {
        case gpc::GPC_DIFF: return in_a && !in_b;
        case gpc::GPC_INT: return in_a && in_b;
        case gpc::GPC_XOR: return in_a != in_b;
        default: return in_a || in_b;
    }
}

double shoelace(const Contour& c) {
    double twice = 0.0;
    for (size_t i = 0; i < c.size(); ++i) {
        const gpc_vertex& u = c[i];
        const gpc_vertex& w = c[(i + 1) % c.size()];
        twice += u.x * w.y - w.x * u.y;
    }
    return 0.5 * twice;
}

double orient(const gpc_vertex& a, const gpc_vertex& b, const gpc_vertex& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// At least three vertices, no repeated vertex, no two edges meeting except neighbours at their
// shared end. Near-touching cases count as not simple; they only relax the checks.
bool is_simple(const Contour& c) {
    const size_t n = c.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            if (c[i].x == c[j].x && c[i].y == c[j].y) return false;
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            if (neighbours) continue;
            const gpc_vertex& p = c[i];
            const gpc_vertex& q = c[(i + 1) % n];
            const gpc_vertex& r = c[j];
            const gpc_vertex& s = c[(j + 1) % n];
            const double d1 = orient(p, q, r), d2 = orient(p, q, s), d3 = orient(r, s, p), d4 = orient(r, s, q);
            if (!((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0))) {
                if (d1 == 0 || d2 == 0) return false;
                continue;
            }
            if ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0) || d3 == 0 || d4 == 0) return false;
        }
    }
    // Collinear neighbours folding back on themselves also count as not simple.
    for (size_t i = 0; i < n; ++i) {
        if (orient(c[(i + n - 1) % n], c[i], c[(i + 1) % n]) == 0) return false;
    }
    return true;
}

bool is_convex(const Contour& c) {
    const size_t n = c.size();
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        const double o = orient(c[i], c[(i + 1) % n], c[(i + 2) % n]);
        const int s = o > 0 ? 1 : (o < 0 ? -1 : 0);
        if (s == 0) return false;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    return true;
}

struct Box {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    void add(const Contour& c) {
        for (const gpc_vertex& v : c) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
    }
};

// Coordinates within this range and an extent of at least 1 keep the clipper's fixed absolute
// tolerances (grouping of edges within 1e-6) far below the sample spacing.
bool well_scaled(const Box& box) {
    const double limit = 1e6;
    return box.x1 - box.x0 >= 1.0 && box.y1 - box.y0 >= 1.0 && std::fabs(box.x0) <= limit &&
           std::fabs(box.x1) <= limit && std::fabs(box.y0) <= limit && std::fabs(box.y1) <= limit;
}

// Fraction of the samples of `box` where the result and op(a, b) disagree. The grid is offset by
// an irrational-looking fraction so that samples do not sit on edges through round coordinates.
double mismatch(gpc::gpc_op op, const Contour& a, const Contour& b, const std::vector<Contour>& result, const Box& box) {
    constexpr int kGrid = 48;
    const std::vector<Contour> ca{a};
    const std::vector<Contour> cb{b};
    int wrong = 0;
    for (int i = 0; i < kGrid; ++i) {
        const double x = box.x0 + (i + 0.4142135) * (box.x1 - box.x0) / kGrid;
        for (int j = 0; j < kGrid; ++j) {
            const double y = box.y0 + (j + 0.7320508) * (box.y1 - box.y0) / kGrid;
            if (combine(op, inside(ca, x, y), inside(cb, x, y)) != inside(result, x, y)) ++wrong;
        }
    }
    return static_cast<double>(wrong) / (kGrid * kGrid);
}

// A result sample lies within one grid cell of a true boundary unless the result is wrong; allow
// the cells a boundary can cut through for a few edges, no more.
constexpr double kMismatchTolerance = 0.02;

void check_clip(gpc::gpc_op op, const std::vector<cv::Point2f>& pa, const std::vector<cv::Point2f>& pb) {
    Contour a = to_contour(pa);
    Contour b = to_contour(pb);
    const bool finite = all_finite(pa) && all_finite(pb);
    int hole = 0;
    gpc_vertex_list la{static_cast<int>(a.size()), a.data()};
    gpc_vertex_list lb{static_cast<int>(b.size()), b.data()};
    gpc_polygon sa{1, &hole, &la};
    gpc_polygon sb{1, &hole, &lb};
    gpc_polygon r{0, nullptr, nullptr};
    const int status = gpc::gpc_polygon_clip(op, &sa, &sb, &r);
    if (!finite) {
        if (status != gpc::GPC_BAD_INPUT || r.num_contours != 0) abort();
        return;
    }
    if (status == gpc::GPC_DEGENERATE) {
        if (r.num_contours != 0) abort();
        return;
    }
    if (status != gpc::GPC_OK) abort();
    std::vector<Contour> result;
    double area = 0.0;
    for (int c = 0; c < r.num_contours; ++c) {
        const gpc_vertex_list& l = r.contour[c];
        if (l.num_vertices < 3 || !l.vertex) abort();
        Contour out(l.vertex, l.vertex + l.num_vertices);
        for (const gpc_vertex& v : out) {
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) abort();
        }
        area += (r.hole[c] ? -1.0 : 1.0) * std::fabs(shoelace(out));
        result.push_back(out);
    }
    gpc::gpc_free_polygon(&r);

    Box box;
    box.add(a);
    box.add(b);
    if (!well_scaled(box)) return;
    if (op == gpc::GPC_INT && is_simple(a) && is_simple(b)) {
        const double bound = std::min(std::fabs(shoelace(a)), std::fabs(shoelace(b)));
        // Edges whose bottom x and slope agree within 1e-6 are merged as coincident, which may
        // keep a sliver of up to about 1e-6 times the squared extent.
        const double extent = (box.x1 - box.x0) + (box.y1 - box.y0);
        const double slack = 1e-5 * extent * extent;
        if (area < -slack || area > bound + slack) abort();
    }
    if (mismatch(op, a, b, result, box) > kMismatchTolerance) abort();
}

void check_intersect_area(std::vector<cv::Point2f> pa, std::vector<cv::Point2f> pb) {
    const std::vector<cv::Point2f> a_in = pa;
    const std::vector<cv::Point2f> b_in = pb;
    const float measure = qal_lunvek::poly_intersect_area(pa, pb);
    // The measure takes its inputs by reference but must leave them as they were (bit for bit:
    // NaN compares unequal to itself).
    auto same = [](const std::vector<cv::Point2f>& x, const std::vector<cv::Point2f>& y) {
        return x.size() == y.size() && (x.empty() || memcmp(x.data(), y.data(), x.size() * sizeof(cv::Point2f)) == 0);
    };
    if (!same(pa, a_in) || !same(pb, b_in)) abort();
    const bool finite = all_finite(pa) && all_finite(pb);
    if (!finite) {
        if (measure != -1.0f) abort();
        return;
    }
    if (measure == -1.0f) return;  // the clipper gave up on degenerate input: no overlap
    if (!(measure >= 0.0f)) abort();
    // Convex shapes: the overlap lies inside both, so neither its area nor its perimeter exceeds
    // theirs, and neither does the measure.
    const Contour a = to_contour(pa);
    const Contour b = to_contour(pb);
    Box box;
    box.add(a);
    box.add(b);
    if (well_scaled(box) && is_simple(a) && is_simple(b) && is_convex(a) && is_convex(b)) {
        const double bound = std::min(qal_lunvek::poly_area(pa), qal_lunvek::poly_area(pb));
        if (measure > bound * (1.0 + 1e-5) + 1e-3) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t na = (data[0] & 0x7f) % 9;
    const size_t nb = data[1] % 9;
    // With the top bit of byte 0 set, each coordinate is one byte read as an integer 0 to 10:
    // coincident vertices, shared edges and several crossings at one point are then common.
    const bool small_grid = (data[0] & 0x80) != 0;
    const size_t count = (na + nb) * 2;
    const size_t need = 2 + count * (small_grid ? 1 : sizeof(float));
    if (size < need) return 0;
    std::vector<float> v(count);
    if (small_grid) {
        for (size_t i = 0; i < count; ++i) v[i] = static_cast<float>(data[2 + i] % 11);
    } else if (count > 0) {
        memcpy(v.data(), data + 2, count * sizeof(float));
    }
    std::vector<cv::Point2f> a;
    std::vector<cv::Point2f> b;
    for (size_t i = 0; i < na; ++i) a.emplace_back(v[2 * i], v[2 * i + 1]);
    for (size_t i = 0; i < nb; ++i) b.emplace_back(v[2 * (na + i)], v[2 * (na + i) + 1]);
    for (gpc::gpc_op op : {gpc::GPC_DIFF, gpc::GPC_INT, gpc::GPC_XOR, gpc::GPC_UNION}) check_clip(op, a, b);
    check_intersect_area(a, b);
    return 0;
}
