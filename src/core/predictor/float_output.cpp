#include "core/predictor/float_output.h"

namespace qal_lunvek {

const float* float_output_data(const Tensor& output, int64_t needed) {
    const std::type_info& type = output.type_index();
    if (type != typeid(float) && type != typeid(int)) return nullptr;
    const int64_t count = Tensor::element_count(output.shape);
    if (count < 1 || needed < 0 || needed > count) return nullptr;
    if (!output.owns_data || output.byte_capacity() < static_cast<size_t>(count) * sizeof(float)) return nullptr;
    return output.data<float>();
}

bool first_max_class(const Tensor& output, int& cls_id, float& score) {
    if (output.shape.size() < 2 || output.shape[1] < 1 || output.shape[1] > INT32_MAX) return false;
    const int classes = static_cast<int>(output.shape[1]);
    const float* values = float_output_data(output, classes);
    if (values == nullptr) return false;
    // A NaN compares false, so it never takes the lead from an earlier class; only a NaN in
    // class 0 stands (no later value is greater than it).
    int best = 0;
    for (int i = 1; i < classes; ++i) {
        if (values[i] > values[best]) best = i;
    }
    cls_id = best;
    score = values[best];
    return true;
}

}  // namespace qal_lunvek
