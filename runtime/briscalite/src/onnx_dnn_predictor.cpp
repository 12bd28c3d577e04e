// The runtime's predictor: runs an ONNX model body with OpenCV's DNN module.

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/dnn.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "onnx_slot_reader.h"
#include "tensor_slot.h"

namespace brisca {
namespace lite_api_qalocr {

namespace {

std::string slot_label(size_t i, const TensorSlot& slot) {
    return "slot " + std::to_string(i) + " ('" + slot.name + "')";
}

// An input slot as the network's blob. A float or int32 input is a header over the slot's
// memory (setInput copies it into the network); the other precisions are converted.
cv::Mat input_blob(size_t i, const TensorSlot& slot) {
    int sizes[32];  // Resize allows at most 32 dimensions
    int dims = 0;
    for (int64_t d : slot.shape) sizes[dims++] = static_cast<int>(d);
    if (dims == 0) sizes[dims++] = 1;
    void* data = const_cast<unsigned char*>(slot.input_data());
    switch (slot.precision) {
    case PrecisionType::kFloat: return cv::Mat(dims, sizes, CV_32F, data);
    case PrecisionType::kInt32: return cv::Mat(dims, sizes, CV_32S, data);
    case PrecisionType::kUInt8: {
        cv::Mat bytes(dims, sizes, CV_8U, data);
        cv::Mat values;
        bytes.convertTo(values, CV_32F);
        return values;
    }
    case PrecisionType::kInt64: {
        // The DNN module has no 64-bit depth: narrow, refusing any value that does not fit.
        cv::Mat narrowed(dims, sizes, CV_32S);
        int32_t* out = narrowed.ptr<int32_t>();
        const size_t n = slot.input_bytes() / sizeof(int64_t);
        for (size_t k = 0; k < n; ++k) {
            int64_t v;
            std::memcpy(&v, slot.input_data() + k * sizeof(int64_t), sizeof v);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                throw std::out_of_range("input " + slot_label(i, slot) + ": int64 value " + std::to_string(v) +
                                        " does not fit 32 bits");
            out[k] = static_cast<int32_t>(v);
        }
        return narrowed;
    }
    default: break;
    }
    throw std::logic_error("input " + slot_label(i, slot) + " has no element type");
}

template <typename Slots>
auto& slot_at(Slots& slots, int i, const char* kind) {
    if (i < 0 || static_cast<size_t>(i) >= slots.size())
        throw std::out_of_range(std::string("no ") + kind + " slot " + std::to_string(i) + " (the model has " +
                                std::to_string(slots.size()) + ")");
    return slots[static_cast<size_t>(i)];
}

// One-time process setup of OpenCV. Its thread count is one setting for the whole process, and
// changing it while another thread is inside a parallel loop tears down the pool under it. So
// the first predictor fixes it, before any network has run, and later predictors run with that
// count whatever they ask.
int process_thread_count(int requested) {
    const int wanted = std::max(1, std::min(requested, std::max(1, cv::getNumberOfCPUs())));
    static const int applied = [wanted] {
        cv::setNumThreads(wanted);
        // OpenCV makes the lock of its layer registry on first use without synchronisation;
        // making it here, under this one-time initialisation, keeps predictors that are built
        // on several threads at once from racing for it.
        cv::dnn::LayerParams params;
        cv::dnn::LayerFactory::createLayerInstance("Identity", params);
        return wanted;
    }();
    if (wanted != applied)
        std::fprintf(stderr, "brisca-lite: thread count %d ignored, the process runs with %d\n", wanted, applied);
    return applied;
}

TensorSlot make_slot(const std::string& name, bool is_output) {
    TensorSlot slot;
    slot.name = name;
    slot.is_output = is_output;
    return slot;
}

class OnnxDnnPredictor : public BriscaPredictor {
public:
    // A thread count below 1 (as "threadnums" without digits gives) means the default of one,
    // and one above the processor count means that count.
    explicit OnnxDnnPredictor(const MobileConfig& config) {
        process_thread_count(config.threads());
        if (config.power_mode() < LITE_POWER_HIGH || config.power_mode() > LITE_POWER_RAND_LOW)
            throw std::invalid_argument("unknown power mode " + std::to_string(config.power_mode()));
        const std::string& model = config.model_from_buffer();
        const OnnxSlotNames names =
            read_onnx_slot_names(reinterpret_cast<const unsigned char*>(model.data()), model.size());
        net_ = cv::dnn::readNetFromONNX(model.data(), model.size());
        if (net_.empty()) throw std::runtime_error("the model holds no network");
        for (const std::string& name : names.inputs) inputs_.push_back(make_slot(name, false));
        for (const std::string& name : names.outputs) {
            outputs_.push_back(make_slot(name, true));
            output_names_.push_back(name);
        }
    }

    std::unique_ptr<Tensor> GetInput(int i) override { return std::make_unique<Tensor>(&slot_at(inputs_, i, "input")); }

    // The handle is const: only its reading calls are reachable.
    std::unique_ptr<const Tensor> GetOutput(int i) const override {
        return std::make_unique<const Tensor>(const_cast<TensorSlot*>(&slot_at(outputs_, i, "output")));
    }

    int GetInputCount() const override { return static_cast<int>(inputs_.size()); }
    int GetOutputCount() const override { return static_cast<int>(outputs_.size()); }

    std::vector<std::string> GetInputNames() const override {
        std::vector<std::string> names;
        for (const TensorSlot& s : inputs_) names.push_back(s.name);
        return names;
    }

    std::vector<std::string> GetOutputNames() const override { return output_names_; }

    void Run() override {
        for (TensorSlot& out : outputs_) {
            out.has_data = false;
            out.result.release();
        }
        for (size_t i = 0; i < inputs_.size(); ++i) {
            if (!inputs_[i].has_data) throw std::logic_error("input " + slot_label(i, inputs_[i]) + " was not written");
            net_.setInput(input_blob(i, inputs_[i]), inputs_[i].name);
        }
        net_.forward(results_, output_names_);
        if (results_.size() != outputs_.size()) throw std::runtime_error("the network gave too few outputs");
        for (size_t i = 0; i < results_.size(); ++i) store_output(i, results_[i]);
        for (TensorSlot& out : outputs_) out.has_data = true;
    }

    std::string GetVersion() const override { return std::string("brisca-lite onnx 1.0 (OpenCV ") + CV_VERSION + ")"; }

private:
    void store_output(size_t i, const cv::Mat& result) {
        TensorSlot& out = outputs_[i];
        if (result.depth() != CV_32F)
            throw std::runtime_error("output " + slot_label(i, out) + " is not float32 (OpenCV depth " +
                                     std::to_string(result.depth()) + ")");
        cv::Mat dense = result.isContinuous() ? result : result.clone();
        out.shape.assign(dense.size.p, dense.size.p + dense.dims);
        if (dense.channels() > 1) out.shape.push_back(dense.channels());
        out.precision = PrecisionType::kFloat;
        out.result = dense;
    }

    cv::dnn::Net net_;
    std::vector<TensorSlot> inputs_;
    std::vector<TensorSlot> outputs_;
    std::vector<std::string> output_names_;
    // The last run's result headers; kept so that a run reuses the vector.
    std::vector<cv::Mat> results_;
};

}  // namespace

template <>
std::shared_ptr<BriscaPredictor> CreateBriscaPredictor<MobileConfig>(const MobileConfig& config) {
    return std::make_shared<OnnxDnnPredictor>(config);
}

}  // namespace lite_api_qalocr
}  // namespace brisca
