#pragma once

// Reading the general recogniser's two network outputs, scores and labels laid out [T, K].

#include <vector>

#include "core/predictor/tensor.h"

namespace qal_lunvek {

// T = shape[0] and K = shape[1] of `score_out`; element j of each output is read as a float
// (labels truncated toward zero). T or K of 0 is an output with no time steps: true with both
// lists empty. Returns false (lists untouched) when `score_out` has fewer than two dimensions,
// T x K exceeds 2^31 - 1, or either output holds fewer than T x K 4-byte elements.
bool read_top_k_outputs(const Tensor& score_out, const Tensor& label_out, std::vector<float>& scores,
                        std::vector<int>& labels, int& steps, int& beam);

}  // namespace qal_lunvek
