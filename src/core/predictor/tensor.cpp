/*
 * Manages a tensor's element buffer. set_tensor is the way to change type and shape, since it
 * keeps count, buffer and buffer_bytes in step.
 */
#include "core/predictor/tensor.h"

#include <limits>

namespace qal_lunvek {

Tensor::Tensor() { allocate(1); buffer[0] = 0; }

Tensor::Tensor(int index) : index(index), dtype(&typeid(int)) {}

Tensor::Tensor(int index, const std::string& name) : name(name), index(index), dtype(&typeid(int)) {}

int64_t Tensor::element_count(const std::vector<int64_t>& shape) {
    if (shape.empty()) return 0;
    constexpr int64_t limit = std::numeric_limits<int32_t>::max();
    int64_t product = 1;
    // Dividing the limit avoids overflow in the test itself: for {65536, 32768}, 65536 exceeds
    // 2147483647 / 32768 = 65535, so the result is 0.
    for (int64_t dim : shape) {
        // A product of 2^31 or more would wrap in 32 bits; it means "no elements", never a small count.
        if (dim < 1 || dim > limit || product > limit / dim) return 0;
        product *= dim;
    }
    return product;
}

// Copies of this tensor keep the old buffer; from here on they no longer share elements.
void Tensor::allocate(size_t bytes) {
    buffer.reset(new unsigned char[bytes]);
    buffer_bytes = bytes;
}

template <typename T>
void Tensor::set_tensor(const std::vector<int64_t>& new_shape) {
    dtype = &typeid(T);
    const int64_t new_count = element_count(new_shape);
    const size_t needed = new_count > 0 ? static_cast<size_t>(new_count) * sizeof(T) : 1;
    if (!owns_data) {
        owns_data = true;
        external_data = nullptr;
        shape = new_shape;
        count = new_count;
        allocate(needed);
        return;
    }
    const int64_t old_count = element_count(shape);
    shape = new_shape;
    count = new_count;
    // Float {2, 3} to {3, 2} keeps its 24 bytes, but unsigned char {6} to float {6} needs 24 and
    // holds 6, so it reallocates.
    if (new_count == old_count && buffer && buffer_bytes >= needed) return;
    allocate(needed);
}

// The template body is visible only here, so another element type needs its own line or it will
// not link.
template void Tensor::set_tensor<int>(const std::vector<int64_t>&);
template void Tensor::set_tensor<float>(const std::vector<int64_t>&);
template void Tensor::set_tensor<unsigned char>(const std::vector<int64_t>&);
template void Tensor::set_tensor<int64_t>(const std::vector<int64_t>&);

}  // namespace qal_lunvek
