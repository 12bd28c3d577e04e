/*
 * Gives typed access to a slot's storage and keeps its shape, precision, buffer and written flag
 * in step. An input is resized first and then filled through mutable_data or ShareData, since both
 * size the memory from the current shape; an output is filled by the predictor's run and read
 * through data or CopyToCpu. The handle works directly on the slot it points to, so two handles on
 * one slot see each other's changes.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "tensor_slot.h"

namespace brisca {
namespace lite_api_qalocr {

namespace {

constexpr size_t kMaxDims = 32;  // OpenCV's limit
constexpr int64_t kMaxElements = std::numeric_limits<int32_t>::max();

// Only the specialisations below have a body, so an element type needs a mapping here before the
// accessors can use it.
template <typename T>
PrecisionType precision_of();
template <>
PrecisionType precision_of<float>() { return PrecisionType::kFloat; }
template <>
PrecisionType precision_of<int32_t>() { return PrecisionType::kInt32; }
template <>
PrecisionType precision_of<int64_t>() { return PrecisionType::kInt64; }
template <>
PrecisionType precision_of<uint8_t>() { return PrecisionType::kUInt8; }

}  // namespace

// Multiplies without an overflow check and relies on the limits enforced by Resize.
int64_t shape_numel(const shape_t& shape) {
    int64_t n = 1;
    for (int64_t d : shape) n *= d;
    return n;
}

void Tensor::Resize(const shape_t& shape) {
    if (slot_->is_output) throw std::logic_error("Resize: slot '" + slot_->name + "' is an output");
    if (shape.size() > kMaxDims) throw std::invalid_argument("Resize: more than 32 dimensions");
    int64_t n = 1;
    for (int64_t d : shape) {
        if (d < 0) throw std::invalid_argument("Resize: negative dimension " + std::to_string(d));
        // Dividing the limit avoids overflowing the product: with n = 65536 and d = 32768 the
        // quotient is 65535, so the shape is refused before 2^31 is formed. Zero is let through
        // and makes the count 0.
        if (d > kMaxElements || (d > 0 && n > kMaxElements / d))
            throw std::invalid_argument("Resize: 2^31 elements or more");
        n *= d;
    }
    // Written data survives a pure reshape, such as {2,3} to {3,2}. A changed count, such as
    // {2,4}, drops it, so the input must be written again before a run.
    if (shape_numel(slot_->shape) != n) {
        slot_->has_data = false;
        slot_->shared.reset();
    }
    slot_->shape = shape;
}

shape_t Tensor::shape() const { return slot_->shape; }

int64_t Tensor::numel() const { return shape_numel(slot_->shape); }

template <typename T>
T* Tensor::mutable_data(TargetType target) {
    if (target != TargetType::kHost) throw std::invalid_argument("mutable_data: only the host target");
    if (slot_->is_output) throw std::logic_error("mutable_data: slot '" + slot_->name + "' is an output");
    // Shared memory takes precedence in input_data(), so keeping it would hide what the caller
    // writes into the slot's own bytes.
    slot_->shared.reset();
    slot_->precision = precision_of<T>();
    slot_->bytes.resize(static_cast<size_t>(numel()) * sizeof(T));
    slot_->has_data = true;
    return reinterpret_cast<T*>(slot_->bytes.data());
}

template <typename T>
void Tensor::CopyToCpu(T* out) const {
    if (!slot_->is_output) throw std::logic_error("CopyToCpu: slot '" + slot_->name + "' is an input");
    if (!slot_->has_data) throw std::logic_error("CopyToCpu: output '" + slot_->name + "' not computed");
    const size_t n = static_cast<size_t>(numel());
    const unsigned char* src = slot_->result.data;
    if constexpr (sizeof(T) == sizeof(float)) {
        if (n > 0) std::memcpy(out, src, n * sizeof(float));
    } else {
        // Byte output is rounded and clamped before the cast, because converting NaN or an
        // out-of-range float to an integer is undefined: -3 gives 0, 254.5 gives 255, 300 gives
        // 255, NaN gives 0.
        for (size_t i = 0; i < n; ++i) {
            float v;
            std::memcpy(&v, src + i * sizeof(float), sizeof(float));
            v = std::isnan(v) ? 0.0f : std::min(255.0f, std::max(0.0f, std::round(v)));
            out[i] = static_cast<T>(v);
        }
    }
}

void Tensor::ShareData(std::shared_ptr<const void> data, size_t bytes, PrecisionType precision) {
    if (slot_->is_output) throw std::logic_error("ShareData: slot '" + slot_->name + "' is an output");
    size_t element = 0;
    switch (precision) {
    case PrecisionType::kFloat:
    case PrecisionType::kInt32: element = 4; break;
    case PrecisionType::kInt64: element = 8; break;
    case PrecisionType::kUInt8: element = 1; break;
    default: throw std::invalid_argument("ShareData: unknown precision");
    }
    const size_t needed = static_cast<size_t>(numel()) * element;
    if (!data || bytes < needed) throw std::invalid_argument("ShareData: the memory holds fewer than numel() elements");
    slot_->shared = std::move(data);
    // Records the bytes the shape needs, not the size offered, so input_bytes() matches the
    // element count: six int64 values in a 64-byte block record 48.
    slot_->shared_bytes = needed;
    slot_->precision = precision;
    slot_->has_data = true;
}

template <typename T>
const T* Tensor::data() const {
    // A type mismatch gives null instead of a reinterpretation; a computed output is stored as
    // float, so only data<float> can return it.
    if (!slot_->has_data || slot_->precision != precision_of<T>()) return nullptr;
    return reinterpret_cast<const T*>(slot_->is_output ? slot_->result.data : slot_->input_data());
}

void Tensor::SetLoD(const lod_t& lod) { slot_->lod = lod; }

lod_t Tensor::lod() const { return slot_->lod; }

PrecisionType Tensor::precision() const { return slot_->precision; }

// The template bodies live in this source file, so other files can link only to the combinations
// instantiated here.
template float* Tensor::mutable_data<float>(TargetType);
template int32_t* Tensor::mutable_data<int32_t>(TargetType);
template int64_t* Tensor::mutable_data<int64_t>(TargetType);
template uint8_t* Tensor::mutable_data<uint8_t>(TargetType);
template const float* Tensor::data<float>() const;
template const int32_t* Tensor::data<int32_t>() const;
template const int64_t* Tensor::data<int64_t>() const;
template const uint8_t* Tensor::data<uint8_t>() const;
template void Tensor::CopyToCpu<float>(float*) const;
template void Tensor::CopyToCpu<int32_t>(int32_t*) const;
template void Tensor::CopyToCpu<uint8_t>(uint8_t*) const;

}  // namespace lite_api_qalocr
}  // namespace brisca
