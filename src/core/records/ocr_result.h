#pragma once

// The recognition record every stage fills, and the final key/value result.

#include <opencv2/core.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qal_lunvek {
namespace tesk {

class OcrResult {
public:
    OcrResult();
    // From a detected quadrilateral: `id` is truncated toward zero into the class key.
    OcrResult(const std::vector<float>& quad, float id, float score);
    // From a text: one 0.0 probability per byte of the text.
    explicit OcrResult(std::string text);

    OcrResult(const OcrResult&) = default;
    OcrResult(OcrResult&&) = default;
    OcrResult& operator=(const OcrResult&) = default;
    OcrResult& operator=(OcrResult&&) = default;
    ~OcrResult() = default;

    // A deep copy of the crop's pixels; empty when there is no crop.
    cv::Mat get_slice_img() const;

    // Strict orders for stable sorts: by score (highest first), by smallest x (leftmost first),
    // by smallest y (topmost first). Equal keys compare false both ways.
    static bool greater(const OcrResult& a, const OcrResult& b);
    static bool greater_x(const OcrResult& a, const OcrResult& b);
    static bool greater_y(const OcrResult& a, const OcrResult& b);

    // Smallest x (axis 0) or y (axis 1) of the four corners. A corner value the record does not
    // hold counts as -1, the "no box" coordinate, so a short quadrilateral is never read past.
    static float min_corner(const std::vector<float>& quad, int axis);

    float score = 0.0f;
    int det_id = 0;
    cv::Mat slice_img;
    std::string text;
    std::string raw_text;
    std::vector<float> char_probs;
    std::vector<float> coords;
    std::vector<float> crop_coords;
    std::map<std::string, std::pair<std::string, float>> attributes;
    int tag = 0;
    std::vector<OcrResult> children;
};

}  // namespace tesk

struct general_vertical_kv_ret {
    std::map<std::string, std::vector<tesk::OcrResult>> fields;
    std::vector<std::map<std::string, std::vector<tesk::OcrResult>>> table_rows;
};

}  // namespace qal_lunvek
