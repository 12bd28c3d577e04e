/*
 * Geometry on quadrilaterals stored as flat x, y lists: edge lengths, reading direction, bounding
 * boxes, corner order and point transforms. The region functions apply a single-point function to
 * up to four corners of a result and write them back in place. Rotation by a free angle takes two
 * steps: the first leaves the points relative to the image centre, and the add-center step then
 * moves them to the centre the caller gives.
 */
#include "core/image_process/quad_geometry.h"

#include <opencv2/core.hpp>

#include <cmath>
#include <utility>

namespace qal_lunvek {
namespace {

constexpr size_t kQuadValues = 8;

// Divides by 3.14, so a right angle comes out as about 90.05; the limits in get_origin_dir are
// compared on this scale.
float to_degrees(float radians) { return static_cast<float>(static_cast<double>(radians * 180.0f) / 3.14); }

// Angles of the vector to the x and the y axis, in degrees.
void axis_angles(float dx, float dy, float& to_x, float& to_y) {
    const float len = edge(0.0f, 0.0f, dx, dy);
    to_x = to_degrees(std::acos(dx / len));
    to_y = to_degrees(std::acos(dy / len));
}

// Visits at most four complete x, y pairs; a trailing single value is ignored. `fn` edits a local
// point that is then stored back.
template <class Fn>
void for_each_corner(tesk::OcrResult& r, Fn fn) {
    for (size_t i = 0; i + 1 < r.coords.size() && i < kQuadValues; i += 2) {
        cv::Point2f p(r.coords[i], r.coords[i + 1]);
        fn(p);
        r.coords[i] = p.x;
        r.coords[i + 1] = p.y;
    }
}

}  // namespace

float edge(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

// Averages the directions of the top edge P0-P1 and the bottom edge P3-P2. Pointing right gives 0,
// up 1, down 3, and anything else 2, as does a short list. For a level box h is 0 and v about 90,
// hence 0.
int get_origin_dir(const std::vector<float>& quad) {
    if (quad.size() < kQuadValues) return 2;
    float ax, ay, bx, by;
    axis_angles(quad[2] - quad[0], quad[3] - quad[1], ax, ay);
    axis_angles(quad[4] - quad[6], quad[5] - quad[7], bx, by);
    const float h = (ax + bx) * 0.5f;
    const float v = (ay + by) * 0.5f;
    if (v >= 45.0f && v <= 135.0f && std::fabs(h) <= 45.0f) return 0;
    if (h > 45.0f && h <= 135.0f) {
        if (std::fabs(v) > 135.0f) return 1;
        if (std::fabs(v) < 45.0f) return 3;
    }
    return 2;  // a zero-length edge gives NaN angles, which fail every test above
}

float compute_rrect_w_h(const cv::RotatedRect& rect, float& w, float& h) {
    cv::Point2f pts[4];
    rect.points(pts);
    int k = 0;
    float best = 100000.0f;
    // Picks the corner with the smallest x + y as the top-left one.
    for (int i = 0; i < 4; ++i) {
        const float sum = pts[i].x + pts[i].y;
        if (sum < best) {
            best = sum;
            k = i;
        }
    }
    auto dist = [&](int a, int b) {
        return std::hypot(static_cast<double>(pts[a].x) - pts[b].x, static_cast<double>(pts[a].y) - pts[b].y);
    };
    // points() lists corners clockwise on screen, so k + 3 is the neighbour below and k + 1 the
    // one across. An unrotated rectangle 100 wide and 40 high gives w = 40 and h = 100.
    w = static_cast<float>(dist(k, (k + 3) % 4));
    h = static_cast<float>(dist(k, (k + 1) % 4));
    return h;
}

std::vector<float> find_min_rect_quad(const tesk::OcrResult& r) {
    // With no coordinates these starting values come back as they are, a box whose minimum exceeds
    // its maximum.
    float xmin = 10000.0f, ymin = 10000.0f, xmax = -1.0f, ymax = -1.0f;
    for (size_t i = 0; i + 1 < r.coords.size() && i < kQuadValues; i += 2) {
        xmin = std::min(xmin, r.coords[i]);
        xmax = std::max(xmax, r.coords[i]);
        ymin = std::min(ymin, r.coords[i + 1]);
        ymax = std::max(ymax, r.coords[i + 1]);
    }
    return {xmin, ymin, xmax, ymax};
}

// Swaps P1 and P3 and keeps P0, so a second call restores the original order.
void clockwise2anti(tesk::OcrResult& r) {
    if (r.coords.size() < kQuadValues) return;
    std::swap(r.coords[2], r.coords[6]);
    std::swap(r.coords[3], r.coords[7]);
}

// w and h are the image size before the turn. Type 1 is anticlockwise: with w = 100 the top-right
// point (99, 0) moves to (0, 0). `p` is a copy, so `out` may be the caller's own point; an unknown
// type leaves it untouched.
int rotate_point2f(int type, cv::Point2f p, int w, int h, cv::Point2f& out) {
    switch (type) {
        case 0: out = p; return 0;
        case 1: out = cv::Point2f(p.y, static_cast<float>(w - 1) - p.x); return 0;
        case 2: out = cv::Point2f(static_cast<float>(w - 1) - p.x, static_cast<float>(h - 1) - p.y); return 0;
        case 3: out = cv::Point2f(static_cast<float>(h - 1) - p.y, p.x); return 0;
        default: return -1;
    }
}

int rotate_loc_region(tesk::OcrResult& r, int type, int w, int h) {
    // Type -1 becomes 3. Below -4 the remainder can stay negative, as -5 gives -1, and the corners
    // are then set to zero.
    const int t = static_cast<int>((static_cast<long long>(type) + 4) % 4);
    for_each_corner(r, [&](cv::Point2f& p) {
        if (t < 0) {
            p = cv::Point2f(0.0f, 0.0f);
        } else {
            rotate_point2f(t, p, w, h, p);
        }
    });
    return 0;
}

// The angle is in radians, and a positive one turns clockwise on screen because y points down. The
// result stays relative to the image centre.
int rotate_point2f_any_angle(float angle, cv::Point2f p, int w, int h, cv::Point2f& out) {
    const float x = p.x - static_cast<float>(w / 2);
    const float y = p.y - static_cast<float>(h / 2);
    out = cv::Point2f(x * std::cos(angle) - y * std::sin(angle), x * std::sin(angle) + y * std::cos(angle));
    return 0;
}

int rotate_loc_region_any_angle(tesk::OcrResult& r, float angle, int w, int h) {
    for_each_corner(r, [&](cv::Point2f& p) { rotate_point2f_any_angle(angle, p, w, h, p); });
    return 0;
}

int rotate_point2f_add_center(cv::Point2f p, float cx, float cy, cv::Point2f& out) {
    out = cv::Point2f(p.x + cx, p.y + cy);
    return 0;
}

int rotate_loc_region_add_center(tesk::OcrResult& r, float cx, float cy) {
    for_each_corner(r, [&](cv::Point2f& p) { rotate_point2f_add_center(p, cx, cy, p); });
    return 0;
}

std::vector<float> coords_perspective_transform(std::vector<float> coords, cv::Mat M) {
    // Rejects matrices that perspectiveTransform would throw on; a 3x3 `inv` from the margin crops
    // passes.
    if (M.rows != 3 || M.cols != 3 || M.channels() != 1 || (M.depth() != CV_32F && M.depth() != CV_64F) ||
        coords.size() < 2) {
        return {};
    }
    std::vector<cv::Point2f> in;
    // Takes any number of points, not just four, and drops an unpaired last value.
    for (size_t i = 0; i + 1 < coords.size(); i += 2) in.emplace_back(coords[i], coords[i + 1]);
    std::vector<cv::Point2f> out;
    cv::perspectiveTransform(in, out, M);
    std::vector<float> flat;
    for (const cv::Point2f& p : out) {
        flat.push_back(p.x);
        flat.push_back(p.y);
    }
    return flat;
}

}  // namespace qal_lunvek
