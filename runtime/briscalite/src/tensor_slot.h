#pragma once

// Storage behind a runtime Tensor handle.

#include <vector>

#include "briscalite/brisca_api.h"

namespace brisca {
namespace lite_api_qalocr {

struct TensorSlot {
    std::string name;
    bool is_output = false;
    shape_t shape;
    PrecisionType precision = PrecisionType::kUnk;
    // numel() elements of `precision` once written (inputs) or computed (outputs, float32).
    std::vector<unsigned char> bytes;
    bool has_data = false;
    lod_t lod;
};

// Elements of a shape, 1 for an empty one. The shape must have passed Resize's checks.
int64_t shape_numel(const shape_t& shape);

}  // namespace lite_api_qalocr
}  // namespace brisca
