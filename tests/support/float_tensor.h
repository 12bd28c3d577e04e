#pragma once

// Network outputs as the runtime hands them over: int-typed tensors carrying float bits.

#include <cstdint>
#include <vector>

#include "core/predictor/tensor.h"

namespace lunvek_test {

inline qal_lunvek::Tensor float_output_tensor(const std::vector<int64_t>& shape, const std::vector<float>& values) {
    qal_lunvek::Tensor t(0);
    t.set_tensor<int>(shape);
    float* data = t.data<float>();
    for (size_t i = 0; i < values.size(); ++i) data[i] = values[i];
    return t;
}

}  // namespace lunvek_test
