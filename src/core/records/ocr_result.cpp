/*
 * Builds recognition records from a quadrilateral or a text and orders them by score or position.
 * Records without a box hold eight -1 coordinates, which sort ahead of boxes with non-negative
 * corners.
 */
#include "core/records/ocr_result.h"

namespace qal_lunvek {
namespace tesk {

namespace {
const std::vector<float> kNoBox(8, -1.0f);
}

OcrResult::OcrResult() : coords(kNoBox), crop_coords(kNoBox) {}

OcrResult::OcrResult(const std::vector<float>& quad, float id, float score_value)
    : score(score_value), det_id(static_cast<int>(id)), coords(quad), crop_coords(quad) {}

// char_probs takes its size from the member `text`, which is declared and so initialised earlier;
// `value` has been moved from by then.
OcrResult::OcrResult(std::string value)
    : text(value), raw_text(std::move(value)), char_probs(text.size(), 0.0f), coords(kNoBox), crop_coords(kNoBox) {}

cv::Mat OcrResult::get_slice_img() const {
    if (slice_img.empty()) return cv::Mat();
    return slice_img.clone();
}

float OcrResult::min_corner(const std::vector<float>& quad, int axis) {
    auto at = [&](size_t corner) {
        size_t i = corner * 2 + static_cast<size_t>(axis);
        return i < quad.size() ? quad[i] : -1.0f;
    };
    // For {10, 20, 30, 40} and axis 0, corners 2 and 3 are absent, so the result is -1 rather than
    // 10.
    float v0 = at(0), v1 = at(1), v2 = at(2), v3 = at(3);
    float m = v3 < v2 ? v3 : v2;
    float n = v1 < v0 ? v1 : v0;
    return m < n ? m : n;
}

bool OcrResult::greater(const OcrResult& a, const OcrResult& b) { return a.score > b.score; }

bool OcrResult::greater_x(const OcrResult& a, const OcrResult& b) {
    return min_corner(a.coords, 0) < min_corner(b.coords, 0);
}

bool OcrResult::greater_y(const OcrResult& a, const OcrResult& b) {
    return min_corner(a.coords, 1) < min_corner(b.coords, 1);
}

}  // namespace tesk
}  // namespace qal_lunvek
