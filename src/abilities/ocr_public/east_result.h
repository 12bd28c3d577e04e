#pragma once

// A detector candidate: the recognition record plus the score-map cell that produced it.

#include <opencv2/core.hpp>

#include "core/records/ocr_result.h"

namespace qal_lunvek {
namespace tesk {

class EastResult : public OcrResult {
public:
    EastResult() = default;
    EastResult(const std::vector<float>& quad, float id, float score, cv::Point2f anchor_point)
        : OcrResult(quad, id, score), anchor(anchor_point) {}

    // Position of the score-map cell, in input-image coordinates.
    cv::Point2f anchor;
};

}  // namespace tesk
}  // namespace qal_lunvek
