/*
 * Copies a network's score and label tensors into plain vectors for the decoding that follows. The
 * shape comes from the score tensor alone, and both buffers are measured against it before
 * anything is written to the caller's variables.
 */
#include "abilities/linerecga/top_k_output.h"

#include <cstdint>
#include <cstring>

#include "abilities/linerecga/seql_decode_utils.h"

namespace qal_lunvek {

namespace {

// Elements of an output tensor read as float32, whatever the tensor's element type.
float output_float(const Tensor& tensor, size_t j) {
    float value = 0.0f;
    // memcpy reads the four bytes without requiring the buffer to be aligned or typed as float.
    std::memcpy(&value, static_cast<const unsigned char*>(tensor.data<void>()) + j * sizeof(float), sizeof(float));
    return value;
}

bool output_holds(const Tensor& tensor, int64_t elements) {
    // The element count alone is not enough: elements narrower than four bytes could satisfy it
    // while the buffer is too short for floats.
    return tensor.data<void>() != nullptr && tensor.count >= elements &&
           tensor.byte_capacity() >= static_cast<size_t>(elements) * sizeof(float);
}

}  // namespace

bool read_top_k_outputs(const Tensor& score_out, const Tensor& label_out, std::vector<float>& scores,
                        std::vector<int>& labels, int& steps, int& beam) {
    const std::vector<int64_t>& shape = score_out.shape;
    // Bounding each dimension first keeps the 64-bit product below from overflowing.
    if (shape.size() < 2 || shape[0] < 0 || shape[1] < 0 || shape[0] > INT32_MAX || shape[1] > INT32_MAX)
        return false;
    const int64_t total = shape[0] * shape[1];
    if (total > INT32_MAX) return false;
    // An empty output has nothing to read, whatever buffer came with it.
    if (total > 0 && (!output_holds(score_out, total) || !output_holds(label_out, total))) return false;
    steps = static_cast<int>(shape[0]);
    beam = static_cast<int>(shape[1]);
    scores.resize(static_cast<size_t>(total));
    labels.resize(static_cast<size_t>(total));
    for (size_t j = 0; j < static_cast<size_t>(total); ++j) {
        scores[j] = output_float(score_out, j);
        // Labels arrive as floats, so 7.0 becomes 7; truncate_to_int also gives NaN and huge
        // values a defined result.
        labels[j] = truncate_to_int(static_cast<double>(output_float(label_out, j)));
    }
    return true;
}

}  // namespace qal_lunvek
