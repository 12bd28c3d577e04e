/*
 * Cuts detected quadrilaterals out of an image and straightens them with a perspective warp. The
 * crops with margins push the corners outward, work out the output size and hand both corner sets
 * to one shared warp step, which applies the size cap and turns OpenCV errors into a status.
 * Clockwise quadrilaterals go through one margin routine, which also yields the inverse transform;
 * anticlockwise ones go through another. The homography crop, the axis-aligned crop and the
 * whole-image rotation stand apart from that warp step. Input is checked before any geometry is
 * computed from it.
 */
#include "core/image_process/perspective_crop.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

#include "core/image_process/quad_geometry.h"
#include "interface/qal_status.h"

namespace qal_lunvek {
namespace {

constexpr size_t kQuadValues = 8;

// Truncation toward zero that saturates instead of overflowing on huge model outputs.
int trunc_sat(double v) { return static_cast<int>(std::max(-2.0e9, std::min(2.0e9, v))); }
// Rounds halves away from zero before the saturating cast: 2.5 becomes 3, where trunc_sat alone
// would give 2.
int round_sat(double v) { return trunc_sat(std::round(v)); }

// Looks at the first n values only. A shorter vector counts as invalid, so callers may index up to
// n - 1 after a true result; extra values are ignored.
bool all_finite(const std::vector<float>& v, size_t n) {
    if (v.size() < n) return false;
    return std::all_of(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n), [](float x) { return std::isfinite(x); });
}

// Stands for "nothing to crop" where the call still succeeds: a non-empty three-channel image,
// whatever the type of the source.
cv::Mat black_pixel() { return cv::Mat(1, 1, CV_8UC3, cv::Scalar::all(0)); }

// Shared failure exit. Releasing `dst` keeps an image from an earlier call from being taken for
// this one's result.
int fail(cv::Mat& dst) {
    dst.release();
    return QAL_BAD_ARGUMENT;
}

// Warps the quadrilateral `from` onto `to` in a width x height image. Sides are capped at
// kMaxCropSide with the target scaled along; a side below 1 or a singular transform fails.
int warp_quad(const cv::Mat& src, const cv::Point2f (&from)[4], cv::Point2f (&to)[4], double width, double height,
              int interpolation, cv::Mat& dst, cv::Mat* inv) {
    // The comparisons are negated so that a NaN side fails as well; `width < 1.0` would let it
    // through.
    if (src.empty() || !(width >= 1.0) || !(height >= 1.0)) return fail(dst);
    // Each axis has its own factor. A width of 20480 gives sx = 0.5, so a target corner at x =
    // 20480 moves to 10240 and the whole content still fits.
    const double sx = width > kMaxCropSide ? kMaxCropSide / width : 1.0;
    const double sy = height > kMaxCropSide ? kMaxCropSide / height : 1.0;
    for (cv::Point2f& p : to) p = cv::Point2f(static_cast<float>(p.x * sx), static_cast<float>(p.y * sy));
    // The pixel size is truncated while the target corners keep their fraction: a width of 100.7
    // gives 100 columns with the right corners still at 100.7.
    const cv::Size size(std::min(trunc_sat(width), kMaxCropSide), std::min(trunc_sat(height), kMaxCropSide));
    try {
        const cv::Mat m = cv::getPerspectiveTransform(from, to, cv::DECOMP_LU);
        cv::Mat m_inv;
        // invert returns 0 for a singular matrix, and checkRange rejects NaN or infinite entries,
        // so a collapsed quadrilateral stops here before any pixels are warped.
        if (!cv::invert(m, m_inv, cv::DECOMP_LU) || !cv::checkRange(m_inv)) return fail(dst);
        cv::warpPerspective(src, dst, m, size, interpolation, cv::BORDER_CONSTANT, cv::Scalar::all(0));
        // Handed out only after the warp has succeeded, so a failure leaves the caller's matrix as
        // it was.
        if (inv) *inv = m_inv;
    } catch (const cv::Exception&) {
        return fail(dst);
    }
    return QAL_OK;
}

int margin_crop(cv::Mat& dst, cv::Mat& inv, const cv::Mat& src, const std::vector<float>& q, float left, float right,
                float top, float bottom, int start, std::vector<float>* crop_coords) {
    // Cleared first so that each failing return below leaves `inv` empty too.
    inv.release();
    if (src.empty() || !all_finite(q, kQuadValues)) return fail(dst);
    // Mean of the edges P0-P3 and P1-P2, the left and right sides of a clockwise quadrilateral.
    // All four margins scale with it, including the horizontal ones.
    const float height = (edge(q[0], q[1], q[6], q[7]) + edge(q[2], q[3], q[4], q[5])) * 0.5f;
    // Margins are whole pixels: a ratio of 0.1 on a height of 48 gives 4, not 4.8.
    const int ml = trunc_sat(left * height);
    const int mr = trunc_sat(right * height);
    const int mt = trunc_sat(top * height);
    const int mb = trunc_sat(bottom * height);
    // One {horizontal, vertical} pair per corner in the object's own frame: top-left, top-right,
    // bottom-right, bottom-left.
    const int margins[4][2] = {{ml, mt}, {mr, mt}, {mr, mb}, {ml, mb}};
    // Brings any start into 0..3, negative ones included: -1 becomes (-1 + 4) % 4 = 3.
    const int s = static_cast<int>((static_cast<long long>(start) % 4 + 4) % 4);
    const int max_x = src.cols - 1;
    const int max_y = src.rows - 1;

    cv::Point2f object_order[4];
    std::vector<float> pushed_coords(kQuadValues);
    // j walks the image positions top-left, top-right, bottom-right, bottom-left, and c is the
    // object corner found there. For odd s the object lies on its side, so its two margins trade
    // axes: with s = 1 and j = 0, corner 1 moves left by the top margin and up by the right
    // margin.
    for (int j = 0; j < 4; ++j) {
        const int c = (s + j) % 4;
        const float mx = static_cast<float>(margins[c][s % 2]);
        const float my = static_cast<float>(margins[c][1 - s % 2]);
        const float x = q[2 * c];
        const float y = q[2 * c + 1];
        const bool right_side = j == 1 || j == 2;
        const bool bottom_side = j >= 2;
        // Position j alone decides the direction of the push and which border limits it. A left
        // corner at x = 3 with a margin of 5 would reach -2 and is held at 0.
        const int nx = right_side ? std::min(trunc_sat(x + mx), max_x) : std::max(trunc_sat(x - mx), 0);
        const int ny = bottom_side ? std::min(trunc_sat(y + my), max_y) : std::max(trunc_sat(y - my), 0);
        // The same corner is stored twice: by image position for `crop_coords`, and by object
        // corner for the warp. The second order is what turns the object upright.
        pushed_coords[2 * j] = static_cast<float>(nx);
        pushed_coords[2 * j + 1] = static_cast<float>(ny);
        object_order[c] = cv::Point2f(static_cast<float>(nx), static_cast<float>(ny));
    }
    // Written before the warp, so the pushed corners are reported even when the warp then fails.
    if (crop_coords) *crop_coords = pushed_coords;

    // The full margins count here even if a corner was clamped at the border, so near an edge the
    // remaining content is stretched to fill the crop.
    const float w = (edge(q[0], q[1], q[2], q[3]) + edge(q[4], q[5], q[6], q[7])) * 0.5f + static_cast<float>(ml) +
                    static_cast<float>(mr);
    const float h = height + static_cast<float>(mt) + static_cast<float>(mb);
    cv::Point2f target[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    return warp_quad(src, object_order, target, w, h, cv::INTER_LINEAR, dst, &inv);
}

// The extent of the points, clipped to the image, is non-empty on both axes.
bool lies_in_image(const cv::Point2f (&p)[4], const cv::Mat& src) {
    float xmin = p[0].x, xmax = p[0].x, ymin = p[0].y, ymax = p[0].y;
    for (const cv::Point2f& v : p) {
        xmin = std::min(xmin, v.x);
        xmax = std::max(xmax, v.x);
        ymin = std::min(ymin, v.y);
        ymax = std::max(ymax, v.y);
    }
    // Uses the last pixel index as the limit, with strict comparisons: a quadrilateral that only
    // touches the border, or has no extent on one axis, counts as outside.
    const float cols = static_cast<float>(src.cols - 1);
    const float rows = static_cast<float>(src.rows - 1);
    return std::min(xmax, cols) > std::max(xmin, 0.0f) && std::min(ymax, rows) > std::max(ymin, 0.0f);
}

// Reads eight values without a check, so the caller must have validated the size first.
void quad_points(const std::vector<float>& q, cv::Point2f (&p)[4]) {
    for (int i = 0; i < 4; ++i) p[i] = cv::Point2f(q[2 * i], q[2 * i + 1]);
}

// Shared body of the anticlockwise crops. Margins and output size come from the axis-aligned
// bounding box, not from the edge lengths, so a tilted quadrilateral is warped to fill the size of
// its box plus margins.
int anticlockwise_margin_crop(cv::Mat& dst, const cv::Mat& src, const tesk::OcrResult& r, float left, float right,
                              float top, float bottom, bool copy_source) {
    const std::vector<float>& q = r.coords;
    if (src.empty() || !all_finite(q, kQuadValues)) return fail(dst);
    const std::vector<float> box = find_min_rect_quad(r);
    const float bw = box[2] - box[0];
    const float bh = box[3] - box[1];
    const int ml = trunc_sat(left * bh);
    const int mr = trunc_sat(right * bh);
    const int mt = trunc_sat(top * bh);
    const int mb = trunc_sat(bottom * bh);
    const int max_x = src.cols - 1;
    const int max_y = src.rows - 1;
    // Corners run P0 top-left, P1 bottom-left, P2 bottom-right, P3 top-right. Each moves away from
    // the centre for positive ratios and is clamped only at the borders it moves towards.
    const int x0 = std::max(trunc_sat(q[0] - static_cast<float>(ml)), 0);
    const int y0 = std::max(trunc_sat(q[1] - static_cast<float>(mt)), 0);
    const int x1 = std::max(trunc_sat(q[2] - static_cast<float>(ml)), 0);
    const int y1 = std::min(trunc_sat(q[3] + static_cast<float>(mb)), max_y);
    const int x2 = std::min(trunc_sat(q[4] + static_cast<float>(mr)), max_x);
    const int y2 = std::min(trunc_sat(q[5] + static_cast<float>(mb)), max_y);
    const int x3 = std::min(trunc_sat(q[6] + static_cast<float>(mr)), max_x);
    const int y3 = std::max(trunc_sat(q[7] - static_cast<float>(mt)), 0);
    // Compares the ends of the top, bottom, left and right edges in turn. Negative ratios or
    // clamping can make them meet or cross, which would leave nothing sensible to warp.
    if (x0 >= x3 || x1 >= x2 || y0 >= y1 || y3 >= y2) {
        dst = black_pixel();
        return QAL_OK;
    }
    // A 200x50 box with all ratios 0.1 has margins of 5 and gives a 210x60 crop.
    const float w = bw + static_cast<float>(ml) + static_cast<float>(mr);
    const float h = bh + static_cast<float>(mt) + static_cast<float>(mb);
    const cv::Point2f from[4] = {cv::Point2f(static_cast<float>(x0), static_cast<float>(y0)),
                                 cv::Point2f(static_cast<float>(x1), static_cast<float>(y1)),
                                 cv::Point2f(static_cast<float>(x2), static_cast<float>(y2)),
                                 cv::Point2f(static_cast<float>(x3), static_cast<float>(y3))};
    // Target corners follow the same anticlockwise order as `from`; the two lists are paired by
    // index.
    cv::Point2f to[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    // The flag only decides whether the warp reads a private copy or the caller's pixels; the
    // geometry is the same.
    return warp_quad(copy_source ? src.clone() : src, from, to, w, h, cv::INTER_LINEAR, dst, nullptr);
}

}  // namespace

int get_warpped_image_general(cv::Mat& dst, cv::Mat& inv, const cv::Mat& src, tesk::OcrResult& r, float left,
                              float right, float top, float bottom, int start) {
    const std::vector<float> coords = r.coords;
    // An empty source or bad coordinates return before `crop_coords` is touched, so r then keeps
    // its earlier values.
    return margin_crop(dst, inv, src, coords, left, right, top, bottom, start, &r.crop_coords);
}

int get_warpped_image(cv::Mat& dst, cv::Mat& inv, const cv::Mat& src, const tesk::OcrResult& r, float left,
                      float right, float top, float bottom, int start) {
    // Works on a clone of the source and passes null for the corner output, which is how r stays
    // unchanged.
    return margin_crop(dst, inv, src.clone(), r.coords, left, right, top, bottom, start, nullptr);
}

int get_warpped_image(cv::Mat& dst, cv::Mat& inv, const cv::Mat& src, const tesk::OcrResult& r, float x_ratio,
                      float y_ratio, int start) {
    return get_warpped_image(dst, inv, src, r, x_ratio, x_ratio, y_ratio, y_ratio, start);
}

cv::Mat crop(const cv::Mat& src, std::vector<float> quad, cv::Mat& dst, int height, int width) {
    if (src.empty() || !all_finite(quad, kQuadValues)) {
        dst.release();
        return cv::Mat();
    }
    // Edge length between corners a and b, computed in double. For the clockwise corners, 0-1 and
    // 2-3 are the widths, 1-2 and 0-3 the heights.
    auto dist = [&](int a, int b) {
        return std::hypot(static_cast<double>(quad[2 * a]) - quad[2 * b],
                          static_cast<double>(quad[2 * a + 1]) - quad[2 * b + 1]);
    };
    // A requested side wins when it is at least 1; otherwise the longer opposite edge is
    // truncated, so edges of 99.6 and 101.9 give 101. The cap applies in both cases.
    const int w = std::min(width >= 1 ? width : trunc_sat(std::max(dist(0, 1), dist(2, 3))), kMaxCropSide);
    const int h = std::min(height >= 1 ? height : trunc_sat(std::max(dist(1, 2), dist(0, 3))), kMaxCropSide);
    if (w < 1 || h < 1) {
        dst.release();
        return cv::Mat();
    }
    const std::vector<cv::Point2f> from = {{quad[0], quad[1]}, {quad[2], quad[3]}, {quad[4], quad[5]}, {quad[6], quad[7]}};
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    const std::vector<cv::Point2f> to = {{0, 0}, {fw, 0}, {fw, fh}, {0, fh}};
    cv::Mat m;
    try {
        // Method 0 is a plain least-squares fit over all the points, so the threshold, iteration
        // count and confidence that follow have no effect. Four pairs determine the matrix.
        m = cv::findHomography(from, to, 0, 3, cv::noArray(), 2000, 0.995);
        if (m.empty() || !cv::checkRange(m)) {
            dst.release();
            return cv::Mat();
        }
        cv::warpPerspective(src, dst, m, cv::Size(w, h), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    } catch (const cv::Exception&) {
        dst.release();
        return cv::Mat();
    }
    // Maps source coordinates to the crop, the opposite direction to the `inv` of the margin
    // crops.
    return m;
}

int get_warpped_image(cv::Mat& dst, const cv::Mat& src, const tesk::OcrResult& r, float left, float right, float top,
                      float bottom) {
    return anticlockwise_margin_crop(dst, src, r, left, right, top, bottom, true);
}

int get_warpped_image(cv::Mat& dst, const cv::Mat& src, const tesk::OcrResult& r, float ratio) {
    return anticlockwise_margin_crop(dst, src, r, ratio, ratio, ratio, ratio, true);
}

// x_ratio also multiplies the bounding-box height, not its width, so equal ratios give equal
// margins on all sides.
int get_warpped_image(cv::Mat& dst, const cv::Mat& src, const tesk::OcrResult& r, float x_ratio, float y_ratio) {
    return anticlockwise_margin_crop(dst, src, r, x_ratio, x_ratio, y_ratio, y_ratio, true);
}

int get_warpped_image_no_img_copy(cv::Mat& dst, const cv::Mat& src, const tesk::OcrResult& r, float left,
                                  float right, float top, float bottom) {
    return anticlockwise_margin_crop(dst, src, r, left, right, top, bottom, false);
}

int get_warpped_image_exact(cv::Mat& dst, const cv::Mat& src, const tesk::OcrResult& r) {
    if (src.empty() || !all_finite(r.coords, kQuadValues)) return fail(dst);
    cv::Point2f p[4];
    quad_points(r.coords, p);
    if (!lies_in_image(p, src)) {
        dst = black_pixel();
        return QAL_OK;
    }
    float n = 0.0f, o = 0.0f;
    // n receives the side running down from the top-left corner and o the side running across, so
    // n drives the output height and o the width.
    compute_rrect_w_h(cv::minAreaRect(std::vector<cv::Point2f>(p, p + 4)), n, o);
    // The vertical margin is 15% of n; the horizontal one is 7.5% of o but never more than the
    // vertical. With n = 40 and o = 200, v = 6 and u = min(6, 15) = 6, giving a 212x52 image.
    const int v = trunc_sat(n * 0.15f);
    const int u = std::min(v, trunc_sat(o * 0.075f));
    const float s = static_cast<float>(trunc_sat(o + 2.0f * static_cast<float>(u)));
    const float rr = static_cast<float>(trunc_sat(n + 2.0f * static_cast<float>(v)));
    const float fu = static_cast<float>(u);
    const float fv = static_cast<float>(v);
    // The quadrilateral lands inset by the margins, so the strip around it shows neighbouring
    // source pixels, or black beyond the image.
    cv::Point2f to[4] = {{fu, fv}, {fu, rr - fv}, {s - fu, rr - fv}, {s - fu, fv}};
    return warp_quad(src, p, to, s, rr, cv::INTER_CUBIC, dst, nullptr);
}

int get_warpped_image_rotate_rect(std::vector<cv::Point2f>& pts, cv::RotatedRect& rect, cv::Mat& src, cv::Mat& dst) {
    if (src.empty() || pts.size() < 4) return fail(dst);
    cv::Point2f p[4] = {pts[0], pts[1], pts[2], pts[3]};
    for (const cv::Point2f& v : p) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return fail(dst);
    }
    if (!lies_in_image(p, src)) {
        dst = src.clone();
        return QAL_OK;
    }
    float n = 0.0f, o = 0.0f;
    compute_rrect_w_h(rect, n, o);
    const float fn = static_cast<float>(trunc_sat(n));
    const float fo = static_cast<float>(trunc_sat(o));
    // Pairs pts[2] with the top-left of the output, pts[1] with the bottom-left, pts[0] with the
    // bottom-right and pts[3] with the top-right.
    const cv::Point2f from[4] = {p[2], p[1], p[0], p[3]};
    cv::Point2f to[4] = {{0, 0}, {0, fn}, {fo, fn}, {fo, 0}};
    // The warp fills a local image, and `dst` is replaced only once it has succeeded.
    cv::Mat warped;
    const int status = warp_quad(src, from, to, fo, fn, cv::INTER_CUBIC, warped, nullptr);
    if (status != QAL_OK) return fail(dst);
    dst = warped.clone();
    return QAL_OK;
}

int get_cropped_image(cv::Mat& dst, const cv::Mat& src, std::vector<float>& box, float x_ratio, float y_ratio) {
    if (src.empty() || !all_finite(box, 4)) return fail(dst);
    const float d = box[3] - box[1];
    // For box {10, 20, 110, 60} and ratios of 0.1, d is 40 and each side moves by 4: left 6, top
    // 16, right 114, bottom 64, a 108x48 view.
    const int top = std::max(round_sat(box[1] - d * y_ratio), 0);
    const int bottom = std::min(round_sat(box[3] + d * y_ratio), src.rows - 1);
    const int left = std::max(round_sat(box[0] - d * x_ratio), 0);
    const int right = std::min(round_sat(box[2] + d * x_ratio), src.cols - 1);
    if (bottom - top > 0 && right - left > 0) {
        // Shares pixels with `src`, so writing to the crop changes the source image.
        dst = src(cv::Rect(left, top, right - left, bottom - top));
    } else {
        dst = black_pixel();
    }
    return QAL_OK;
}

int get_cropped_image(cv::Mat& dst, const cv::Mat& src, std::vector<float>& box, float ratio) {
    return get_cropped_image(dst, src, box, ratio, ratio);
}

int rotate_full_img(cv::Mat src, int from, int to, cv::Mat& dst) {
    dst = src.clone();
    if (dst.empty()) return 0;
    // With both classes in 0..3 the difference is at least -3, and adding 4 keeps the remainder
    // non-negative: from 3 to 0 is one turn.
    switch ((static_cast<long long>(to) - from + 4) % 4) {
        case 1:
            // Transposing and then flipping top to bottom brings the top-right pixel to the
            // top-left, an anticlockwise turn. Case 3 flips left to right instead and so turns
            // clockwise.
            cv::transpose(dst, dst);
            cv::flip(dst, dst, 0);
            break;
        case 2:
            cv::flip(dst, dst, 0);
            cv::flip(dst, dst, 1);
            break;
        case 3:
            cv::transpose(dst, dst);
            cv::flip(dst, dst, 1);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace qal_lunvek
