#pragma once

// A detector candidate: the recognition record plus the score-map cell that produced it, and the
// plain form that decoding and suppression work on (no heap storage, so thousands of candidates
// per request cost one array).

#include <opencv2/core.hpp>

#include <array>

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

struct EastCandidate {
    float score = 0.0f;
    int det_id = 0;                // score channel
    std::array<float, 8> quad{};   // x0 y0 x1 y1 x2 y2 x3 y3, input-image coordinates
    cv::Point2f anchor;            // the score-map cell, input-image coordinates
};

}  // namespace qal_lunvek
