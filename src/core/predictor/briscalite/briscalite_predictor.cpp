/*
 * Runs a model held in memory on the BriscaLite runtime and moves tensors in and out of its
 * numbered slots. init_from_buffer must succeed first: feed, predict and fetch share the
 * runtime_predictor it sets and return QAL_PREDICTOR_INIT_FAILED while that is empty. A run is
 * then feed for the inputs, predict, and fetch for the outputs, with the caller's Tensor naming
 * both slot and element type. Exceptions caught from the runtime become status codes, so callers
 * test the returned int.
 */
#include "core/predictor/briscalite/briscalite_predictor.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <thread>

#include "core/logger/tav_logger.h"
#include "interface/qal_status.h"

namespace qal_lunvek {

namespace lite = brisca::lite_api_qalocr;

namespace {

enum class ElementKind { kInt, kFloat, kInt64, kUChar, kOther };

// Matches exact types, so a default Tensor, whose element type is void, becomes kOther and is
// refused by feed and fetch.
ElementKind element_kind(const std::type_info& type) {
    if (type == typeid(int)) return ElementKind::kInt;
    if (type == typeid(float)) return ElementKind::kFloat;
    if (type == typeid(int64_t)) return ElementKind::kInt64;
    if (type == typeid(unsigned char)) return ElementKind::kUChar;
    return ElementKind::kOther;
}

size_t element_size(ElementKind kind) {
    switch (kind) {
    case ElementKind::kInt64: return 8;
    case ElementKind::kUChar: return 1;
    default: return 4;
    }
}

// Bytes the shape describes (1 element for an empty shape); -1 for a negative dimension or a
// size that does not fit.
int64_t shape_bytes(const std::vector<int64_t>& shape, size_t elem_size) {
    // Dividing by 8, the largest element size, keeps the final multiplication in range. Shape {1,
    // 3, 2, 2} of floats gives 12 elements and 48 bytes; {4, 0} gives 0 bytes.
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / 8;
    int64_t n = 1;
    for (int64_t d : shape) {
        if (d < 0 || (d > 0 && n > limit / d)) return -1;
        n *= d;
    }
    return n * static_cast<int64_t>(elem_size);
}

#ifdef BRISCA_LITE_HAS_SHARE_DATA
lite::PrecisionType precision_of(ElementKind kind) {
    switch (kind) {
    case ElementKind::kInt: return lite::PrecisionType::kInt32;
    case ElementKind::kFloat: return lite::PrecisionType::kFloat;
    case ElementKind::kInt64: return lite::PrecisionType::kInt64;
    default: return lite::PrecisionType::kUInt8;
    }
}
#endif

// The caller resizes `input` first. T sets the element type the runtime sees, while the source is
// read as raw bytes; the check on `bytes` keeps a null data pointer away from memcpy when there is
// nothing to copy.
template <typename T>
void copy_in(lite::Tensor& input, const Tensor& tensor, size_t bytes) {
    T* dst = input.mutable_data<T>(lite::TargetType::kHost);
    if (bytes > 0) std::memcpy(dst, tensor.data<unsigned char>(), bytes);
}

// set_tensor comes first because CopyToCpu gets a bare pointer with no size. When set_tensor keeps
// the buffer, copies of `tensor` that share it see the new values too.
template <typename T>
void copy_out(const lite::Tensor& output, Tensor& tensor, const std::vector<int64_t>& shape) {
    tensor.set_tensor<T>(shape);
    output.CopyToCpu(tensor.data<T>());
}

}  // namespace

BriscaliteIPredictor::BriscaliteIPredictor() { name = "BriscaLite"; }

// Drops only this object's share; a pointer copied from get_runtime_predictor keeps the runtime
// alive.
BriscaliteIPredictor::~BriscaliteIPredictor() { runtime_predictor.reset(); }

// string_configs is read here and not in feed, predict or fetch, so options must be stored before
// this call; a later change waits for the next one.
int BriscaliteIPredictor::init_from_buffer(const std::vector<std::string>& buffers, int threads, int power_mode) {
    if (buffers.empty()) {
        TAV_ERROR("Init brisca lite from buffer error: buffer is empty");
        return QAL_BAD_ARGUMENT;
    }
    TAV_INFO("init_from_buffer : {} {}", threads, power_mode);
    // Checked before the conversion: an enumeration cannot hold an arbitrary int.
    if (power_mode < lite::LITE_POWER_HIGH || power_mode > lite::LITE_POWER_RAND_LOW) {
        TAV_ERROR("Init brisca lite from buffer error: unknown power mode {}", power_mode);
        return QAL_BAD_ARGUMENT;
    }
    // More threads than processors only adds contention (and a huge count cannot be started).
    const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // With 8 processors, a request for 0 threads becomes 1 and a request for 12 becomes 8.
    if (threads < 1 || threads > processors) {
        const int bounded = std::max(1, std::min(threads, processors));
        TAV_WARN("init_from_buffer : thread count {} outside 1 to {}, {} used", threads, processors, bounded);
        threads = bounded;
    }
    lite::MobileConfig config(lite::LITE_POWER_NO_BIND, 1);
    config.set_model_from_buffer(buffers[0]);
    config.set_power_mode(static_cast<lite::PowerMode>(power_mode));
    config.set_threads(threads);

    // Metal set-up is optional and hangs on this key alone: "resource" without "metallib" is
    // ignored.
    const auto metallib = string_configs.find("metallib");
    if (metallib != string_configs.end()) {
        const auto resource = string_configs.find("resource");
        if (resource == string_configs.end()) {
            TAV_ERROR("Havn't set resource path");
            return QAL_BAD_ARGUMENT;
        }
        config.set_metal_use_mps(true);
        const std::string path = resource->second + "/" + metallib->second;
        TAV_DEBUG("Set Apple metal file \"{}\"", path);
        config.set_metal_lib_path(path);
    }

    // The argument checks above return before this release and leave an earlier predictor in
    // place; from here on, a failure leaves none.
    runtime_predictor.reset();
    try {
        runtime_predictor = lite::CreateBriscaPredictor<lite::MobileConfig>(config);
    } catch (const std::exception& e) {
        TAV_ERROR("Create brisca lite predictor error: {}", e.what());
        return QAL_PREDICTOR_INIT_FAILED;
    } catch (...) {
        TAV_ERROR("Create brisca lite predictor error: unknown exception");
        return QAL_PREDICTOR_INIT_FAILED;
    }
    if (!runtime_predictor) {
        TAV_ERROR("Create brisca lite predictor error: no predictor");
        return QAL_PREDICTOR_INIT_FAILED;
    }
    try {
        TAV_DEBUG("briscalite version \"{}\"", runtime_predictor->GetVersion());
    } catch (...) {
        // A runtime that cannot report its version is not trusted to run.
        runtime_predictor.reset();
        return QAL_PREDICTOR_INIT_FAILED;
    }
    return QAL_OK;
}

int BriscaliteIPredictor::feed(const Tensor& tensor) {
    if (!runtime_predictor) {
        TAV_ERROR("brisca lite net is null!");
        return QAL_PREDICTOR_INIT_FAILED;
    }
    const ElementKind kind = element_kind(tensor.type_index());
    if (kind == ElementKind::kOther) {
        TAV_ERROR("Feed predictor error, data type not supported {}", tensor.type_index().name());
        return QAL_TENSOR_ERROR;
    }
    // The buffer may be larger than the shape needs, never smaller. A Tensor(index) that never had
    // set_tensor is refused here: its empty shape counts as one 4-byte int, and its capacity is 0.
    const int64_t bytes = shape_bytes(tensor.shape, element_size(kind));
    if (bytes < 0 || static_cast<uint64_t>(bytes) > tensor.byte_capacity()) {
        TAV_ERROR("Feed predictor error, input {} holds {} bytes, its shape needs {}", tensor.index,
                  tensor.byte_capacity(), bytes);
        return QAL_TENSOR_ERROR;
    }
    try {
        std::unique_ptr<lite::Tensor> input = runtime_predictor->GetInput(tensor.index);
        input->Resize(tensor.shape);
        const size_t n = static_cast<size_t>(bytes);
#ifdef BRISCA_LITE_HAS_SHARE_DATA
        // Only an owned buffer has a shared_ptr to pass on. The memory stays shared after feed
        // returns, so writing to the tensor before or during predict changes what the network
        // reads.
        if (tensor.owns_data && tensor.buffer) {
            // The runtime reads the tensor's own buffer, which it keeps alive: no copy.
            input->ShareData(std::shared_ptr<const void>(tensor.buffer, tensor.buffer.get()), tensor.byte_capacity(),
                             precision_of(kind));
            // Without offsets in the first level, the input's LoD is left untouched.
            if (!tensor.lod.empty() && !tensor.lod[0].empty()) input->SetLoD(tensor.lod);
            return QAL_OK;
        }
#endif
        switch (kind) {
        case ElementKind::kInt: copy_in<int32_t>(*input, tensor, n); break;
        case ElementKind::kFloat: copy_in<float>(*input, tensor, n); break;
        case ElementKind::kInt64: copy_in<int64_t>(*input, tensor, n); break;
        default: copy_in<uint8_t>(*input, tensor, n); break;
        }
        if (!tensor.lod.empty() && !tensor.lod[0].empty()) input->SetLoD(tensor.lod);
    } catch (const std::exception& e) {
        TAV_ERROR("Feed predictor error: {}", e.what());
        return QAL_TENSOR_ERROR;
    } catch (...) {
        TAV_ERROR("Feed predictor error: unknown exception");
        return QAL_TENSOR_ERROR;
    }
    return QAL_OK;
}

int BriscaliteIPredictor::predict() {
    if (!runtime_predictor) {
        TAV_ERROR("brisca lite net is null!");
        return QAL_PREDICTOR_INIT_FAILED;
    }
    try {
        runtime_predictor->Run();
    } catch (const std::exception& e) {
        TAV_ERROR("Predict error: {}", e.what());
        return QAL_PREDICTOR_CODE_5;
    } catch (...) {
        TAV_ERROR("Predict error: unknown exception");
        return QAL_PREDICTOR_CODE_5;
    }
    return QAL_OK;
}

int BriscaliteIPredictor::fetch(Tensor& tensor) {
    if (!runtime_predictor) {
        TAV_ERROR("brisca lite net is null!");
        return QAL_PREDICTOR_INIT_FAILED;
    }
    // The tensor's current element type, not the runtime's, decides how the output is read. A
    // Tensor(index) starts as int, so a caller wanting floats sets that type before fetching.
    const ElementKind kind = element_kind(tensor.type_index());
    // The runtime has no 64-bit copy-out; the tensor stays as it is.
    if (kind == ElementKind::kInt64) return QAL_TENSOR_ERROR;
    if (kind == ElementKind::kOther) {
        TAV_ERROR("Fetch predictor error, data type not supported {}", tensor.type_index().name());
        return QAL_TENSOR_ERROR;
    }
    try {
        std::unique_ptr<const lite::Tensor> output = runtime_predictor->GetOutput(tensor.index);
        const std::vector<int64_t> shape = output->shape();
        for (int64_t d : shape) TAV_TRACE("Shape {}", d);
        const int64_t elements = output->numel();
        // element_count gives 0 for a product of 2^31 or more, and set_tensor would then allocate
        // a single byte for CopyToCpu to overrun. The comparison stops that, and also refuses an
        // output with an empty shape but one element. An output of 0 elements passes and leaves a
        // one-byte buffer.
        if (elements != 0 && Tensor::element_count(shape) != elements) {
            TAV_ERROR("Fetch predictor error, output {} of {} elements does not fit a tensor", tensor.index, elements);
            return QAL_TENSOR_ERROR;
        }
        switch (kind) {
        case ElementKind::kInt: copy_out<int32_t>(*output, tensor, shape); break;
        case ElementKind::kFloat: copy_out<float>(*output, tensor, shape); break;
        default: copy_out<uint8_t>(*output, tensor, shape); break;
        }
    } catch (const std::exception& e) {
        TAV_ERROR("Fetch predictor error: {}", e.what());
        return QAL_TENSOR_ERROR;
    } catch (...) {
        TAV_ERROR("Fetch predictor error: unknown exception");
        return QAL_TENSOR_ERROR;
    }
    return QAL_OK;
}

// Replaces the base form, which reports an error. The runtime is kept, so feed and predict still
// work afterwards; it is released by the destructor or the next init_from_buffer.
int BriscaliteIPredictor::uninit() { return QAL_OK; }

}  // namespace qal_lunvek
