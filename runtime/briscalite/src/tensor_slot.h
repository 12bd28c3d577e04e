#pragma once

// Storage behind a runtime Tensor handle.

#include <opencv2/core.hpp>

#include <vector>

#include "briscalite/brisca_api.h"

namespace brisca {
namespace lite_api_qalocr {

struct TensorSlot {
    std::string name;
    bool is_output = false;
    shape_t shape;
    PrecisionType precision = PrecisionType::kUnk;
    // Input: numel() elements of `precision` once written.
    std::vector<unsigned char> bytes;
    // Output: the network's continuous float32 result, shared with it until the next run.
    cv::Mat result;
    bool has_data = false;
    lod_t lod;
};

// Elements of a shape, 1 for an empty one. The shape must have passed Resize's checks.
int64_t shape_numel(const shape_t& shape);

}  // namespace lite_api_qalocr
}  // namespace brisca
