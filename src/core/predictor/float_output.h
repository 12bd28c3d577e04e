#pragma once

// Checked reads of fetched network outputs. The runtime hands every output over as 4-byte
// float32 elements (in a tensor typed float, or int carrying the float bits unchanged).

#include <cstdint>

#include "core/predictor/tensor.h"

namespace qal_lunvek {

// The output's elements as floats when the tensor has a usable shape, 4-byte elements and an
// owned buffer holding at least `needed` of them (and at least its shape's element count);
// null otherwise.
const float* float_output_data(const Tensor& output, int64_t needed);

// First-maximum class of a classifier output {N, C, ...}: C is shape[1]; class 0 starts as the
// best, a later class wins only with a strictly greater value (so a NaN never wins from a later
// position). Returns false (outputs untouched) for fewer than two dimensions, C below 1 or fewer
// than C values.
bool first_max_class(const Tensor& output, int& cls_id, float& score);

}  // namespace qal_lunvek
