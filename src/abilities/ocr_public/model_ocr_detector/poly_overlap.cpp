/*
 * Measures polygons and their intersections as area plus half the perimeter, and converts point
 * lists to and from the clipper's records. Polygon and clip results both end in measure_points,
 * which reads points through a callable, so clipper vertices need no copied list.
 * poly_intersect_area sends two four-point shapes to quad_intersect_area and other pairs to
 * clipped_intersect_area, which is also where the quadrilateral path falls back. The functions
 * share no state.
 */
#include "abilities/ocr_public/model_ocr_detector/poly_overlap.h"

#include <cmath>
#include <cstdlib>

#include "abilities/ocr_public/model_ocr_detector/quad_overlap.h"
#include "core/logger/tav_logger.h"

namespace qal_lunvek {
namespace {

// |contour area| + 0.5 * closed perimeter of the points at(0) .. at(n - 1), summed in the order
// and precision of cv::contourArea (oriented sum of double cross products) and cv::arcLength
// (float edge lengths accumulated in double), so the measure equals theirs without a point list.
template <class PointAt>
double measure_points(size_t n, PointAt at) {
    // Must come before at(n - 1): with n == 0 the unsigned index would wrap to the largest size_t.
    if (n == 0) return 0.0;
    double twice_area = 0.0;
    // Starting from the last point makes the first pass handle the closing edge, so callers need
    // not repeat the first point.
    cv::Point2f prev = at(n - 1);
    for (size_t i = 0; i < n; ++i) {
        const cv::Point2f p = at(i);
        twice_area += static_cast<double>(prev.x) * p.y - static_cast<double>(prev.y) * p.x;
        prev = p;
    }
    double perimeter = 0.0;
    // For two points the edge is counted there and back: (0,0) and (3,4) give area 0, perimeter 10
    // and measure 5.
    if (n > 1) {
        prev = at(n - 1);
        for (size_t i = 0; i < n; ++i) {
            const cv::Point2f p = at(i);
            const float dx = p.x - prev.x;
            const float dy = p.y - prev.y;
            perimeter += std::sqrt(dx * dx + dy * dy);
            prev = p;
        }
    }
    // fabs drops the winding sign, so both point orders measure the same. A unit square gives 1 +
    // 0.5 * 4 = 3.
    return std::fabs(twice_area * 0.5) + 0.5 * perimeter;
}

}  // namespace

double polygon_measure(const cv::Point2f* pts, size_t n) {
    return measure_points(n, [pts](size_t i) { return pts[i]; });
}

float poly_area(const std::vector<cv::Point2f>& pts) {
    return static_cast<float>(polygon_measure(pts.data(), pts.size()));
}

int poly_wrapper(const std::vector<cv::Point2f>& pts, gpc::gpc_polygon& poly) {
    poly = gpc::gpc_polygon{0, nullptr, nullptr};
    const size_t n = pts.size();
    int* hole = static_cast<int*>(std::malloc(sizeof(int)));
    auto* contour = static_cast<gpc::gpc_vertex_list*>(std::malloc(sizeof(gpc::gpc_vertex_list)));
    // No allocation for an empty list: malloc(0) may return null, which the check below must not
    // take for a failure. The contour then has 0 vertices and a null array.
    auto* vertex = n ? static_cast<gpc::gpc_vertex*>(std::malloc(n * sizeof(gpc::gpc_vertex))) : nullptr;
    if (!hole || !contour || (n && !vertex)) {
        // free accepts null, so whichever allocations succeeded are released without further
        // tests.
        std::free(hole);
        std::free(contour);
        std::free(vertex);
        return gpc::GPC_NO_MEMORY;
    }
    for (size_t i = 0; i < n; ++i) vertex[i] = gpc::gpc_vertex{pts[i].x, pts[i].y};
    hole[0] = 0;
    contour[0] = gpc::gpc_vertex_list{static_cast<int>(n), vertex};
    // Ownership of the three arrays passes to the caller here, who releases them with
    // gpc_free_polygon.
    poly = gpc::gpc_polygon{1, hole, contour};
    return gpc::GPC_OK;
}

void poly2vec(const gpc::gpc_vertex_list& contour, std::vector<cv::Point2f>& pts) {
    if (!contour.vertex) return;
    for (int i = 0; i < contour.num_vertices; ++i) {
        pts.emplace_back(static_cast<float>(contour.vertex[i].x), static_cast<float>(contour.vertex[i].y));
    }
}

void mat2vec(const cv::Mat& m, std::vector<cv::Point2f>& pts) {
    if (m.rows < 1 || m.type() != CV_32FC1 || m.cols < 2) {
        TAV_ERROR("ERR: input cv::Mat should have one row at least!");
        return;
    }
    for (int r = 0; r < m.rows; ++r) {
        // Taking the pointer row by row respects the row stride, so a view into a wider matrix
        // reads correctly.
        const float* row = m.ptr<float>(r);
        pts.emplace_back(row[0], row[1]);
    }
}

float clipped_intersect_area(const cv::Point2f* a, size_t na, const cv::Point2f* b, size_t nb) {
    // One contour each, hole flag 0, the points as doubles in order; quadrilaterals stay on the stack.
    constexpr size_t kStackVertices = 8;
    gpc::gpc_vertex stack_a[kStackVertices];
    gpc::gpc_vertex stack_b[kStackVertices];
    std::vector<gpc::gpc_vertex> heap_a;
    std::vector<gpc::gpc_vertex> heap_b;
    // Returns a pointer into the caller's stack array or heap vector; both are declared outside
    // the lambda so the vertices outlive it and stay valid during the clip.
    auto vertices = [](const cv::Point2f* pts, size_t n, gpc::gpc_vertex* stack, std::vector<gpc::gpc_vertex>& heap) {
        gpc::gpc_vertex* v = stack;
        if (n > kStackVertices) {
            heap.resize(n);
            v = heap.data();
        }
        for (size_t i = 0; i < n; ++i) v[i] = gpc::gpc_vertex{pts[i].x, pts[i].y};
        return v;
    };
    int hole_a = 0;
    int hole_b = 0;
    gpc::gpc_vertex_list contour_a{static_cast<int>(na), vertices(a, na, stack_a, heap_a)};
    gpc::gpc_vertex_list contour_b{static_cast<int>(nb), vertices(b, nb, stack_b, heap_b)};
    // These polygons borrow local storage and must not go to gpc_free_polygon, unlike result,
    // whose arrays the clipper allocates.
    gpc::gpc_polygon pa{1, &hole_a, &contour_a};
    gpc::gpc_polygon pb{1, &hole_b, &contour_b};
    gpc::gpc_polygon result{0, nullptr, nullptr};
    // On failure result is already the empty polygon, so returning here leaks nothing.
    if (gpc::gpc_polygon_clip(gpc::GPC_INT, &pb, &pa, &result) != gpc::GPC_OK) return -1.0f;
    float sum = 0.0f;
    for (int c = 0; c < result.num_contours; ++c) {
        const gpc::gpc_vertex_list& contour = result.contour[c];
        const size_t n = contour.vertex ? static_cast<size_t>(contour.num_vertices) : 0;
        const double measure = measure_points(n, [&contour](size_t i) {
            return cv::Point2f(static_cast<float>(contour.vertex[i].x), static_cast<float>(contour.vertex[i].y));
        });
        // Added in double but rounded to float after every contour. Squares (0,0)-(2,2) and
        // (1,1)-(3,3) share one unit square, giving 1 + 2 = 3.
        sum = static_cast<float>(measure + sum);
    }
    gpc::gpc_free_polygon(&result);
    return sum;
}

float poly_intersect_area(std::vector<cv::Point2f>& a, std::vector<cv::Point2f>& b) {
    if (a.size() == 4 && b.size() == 4) {
        float qa[8];
        float qb[8];
        for (size_t i = 0; i < 4; ++i) {
            qa[2 * i] = a[i].x;
            qa[2 * i + 1] = a[i].y;
            qb[2 * i] = b[i].x;
            qb[2 * i + 1] = b[i].y;
        }
        // Cannot loop back: the fallback there calls clipped_intersect_area directly, not this
        // function.
        return quad_intersect_area(qa, qb);
    }
    return clipped_intersect_area(a.data(), a.size(), b.data(), b.size());
}

}  // namespace qal_lunvek
