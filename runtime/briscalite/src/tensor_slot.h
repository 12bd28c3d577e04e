#pragma once

// Storage behind a runtime Tensor handle.

#include <opencv2/core.hpp>

#include <memory>
#include <vector>

#include "briscalite/brisca_api.h"

namespace brisca {
namespace lite_api_qalocr {

struct TensorSlot {
    std::string name;
    bool is_output = false;
    shape_t shape;
    PrecisionType precision = PrecisionType::kUnk;
    // Input: numel() elements of `precision` once written, in `bytes` or, after ShareData, in
    // the caller's memory that `shared` keeps alive.
    std::vector<unsigned char> bytes;
    std::shared_ptr<const void> shared;
    size_t shared_bytes = 0;
    // Output: the network's continuous float32 result, shared with it until the next run.
    cv::Mat result;
    bool has_data = false;
    lod_t lod;

    const unsigned char* input_data() const {
        return shared ? static_cast<const unsigned char*>(shared.get()) : bytes.data();
    }
    size_t input_bytes() const { return shared ? shared_bytes : bytes.size(); }
};

// Elements of a shape, 1 for an empty one. The shape must have passed Resize's checks.
int64_t shape_numel(const shape_t& shape);

}  // namespace lite_api_qalocr
}  // namespace brisca
