#pragma once

// Inference runtime interface: a mobile configuration with the model taken from memory, a
// predictor created from it, its input and output tensors by slot, and the network run.
// Errors are reported by exceptions derived from std::exception; no call ends the process.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brisca {
namespace lite_api_qalocr {

// This runtime's inputs can read a caller's memory in place (Tensor::ShareData).
#define BRISCA_LITE_HAS_SHARE_DATA 1

using shape_t = std::vector<int64_t>;
using lod_t = std::vector<std::vector<uint64_t>>;

enum PowerMode : int {
    LITE_POWER_HIGH = 0,
    LITE_POWER_LOW = 1,
    LITE_POWER_FULL = 2,
    LITE_POWER_NO_BIND = 3,
    LITE_POWER_RAND_HIGH = 4,
    LITE_POWER_RAND_LOW = 5,
};

enum class TargetType : int { kUnk = 0, kHost = 1 };
enum class PrecisionType : int { kUnk = 0, kFloat = 1, kInt32 = 2, kInt64 = 3, kUInt8 = 4 };

class MobileConfig {
public:
    explicit MobileConfig(PowerMode mode = LITE_POWER_NO_BIND, int threads = 1);

    // The model body, copied.
    void set_model_from_buffer(const std::string& model);
    const std::string& model_from_buffer() const { return model_; }

    void set_power_mode(PowerMode mode) { power_mode_ = mode; }
    PowerMode power_mode() const { return power_mode_; }
    // Worker threads of a run; values below 1 are refused when the predictor is created.
    void set_threads(int threads) { threads_ = threads; }
    int threads() const { return threads_; }

    // Apple GPU settings: stored; a host build runs on the CPU.
    void set_metal_use_mps(bool use) { metal_use_mps_ = use; }
    bool metal_use_mps() const { return metal_use_mps_; }
    void set_metal_lib_path(const std::string& path) { metal_lib_path_ = path; }
    const std::string& metal_lib_path() const { return metal_lib_path_; }

private:
    std::string model_;
    PowerMode power_mode_;
    int threads_;
    bool metal_use_mps_ = false;
    std::string metal_lib_path_;
};

struct TensorSlot;

// A handle onto one input or output slot of a predictor; valid while that predictor lives.
class Tensor {
public:
    explicit Tensor(TensorSlot* slot) : slot_(slot) {}

    // Sets the shape of an input. Throws std::invalid_argument for a negative dimension, more
    // than 32 dimensions or 2^31 elements or more. Data written before is dropped when the
    // element count changes.
    void Resize(const shape_t& shape);
    shape_t shape() const;
    // Elements of the shape (1 for an empty shape).
    int64_t numel() const;

    // Writable storage for numel() elements of T on `target` (only kHost), for an input slot.
    // T: float, int32_t, int64_t, uint8_t. 64-bit values must fit 32 bits when the network runs.
    template <typename T>
    T* mutable_data(TargetType target = TargetType::kHost);

    // Makes an input read its numel() elements of `precision` straight from `data.get()`, without
    // a copy, until the next mutable_data, ShareData or Resize to another element count; `data`
    // keeps the memory alive that long, and a run sees what it holds when the run starts. Throws
    // std::invalid_argument for an unknown precision or fewer than numel() elements in `bytes`,
    // std::logic_error for an output slot.
    void ShareData(std::shared_ptr<const void> data, size_t bytes, PrecisionType precision);

    // Copies numel() elements of an output into `out`, which must hold that many. float and
    // int32_t move the output's 4-byte float32 elements bit for bit; uint8_t rounds and clamps
    // each value to 0..255. Throws std::logic_error for an input slot or before a run.
    template <typename T>
    void CopyToCpu(T* out) const;

    // Read access: an input's elements as last written or shared (null before), an output's
    // after a run (null before); null too when T is not the slot's precision (an output's is
    // float).
    template <typename T>
    const T* data() const;

    void SetLoD(const lod_t& lod);
    lod_t lod() const;
    PrecisionType precision() const;

private:
    TensorSlot* slot_;
};

class BriscaPredictor {
public:
    virtual ~BriscaPredictor() = default;

    // Slot i is the i-th graph input (initialisers excluded) or the i-th graph output, in the
    // order the model declares them. Throws std::out_of_range for a slot that does not exist.
    virtual std::unique_ptr<Tensor> GetInput(int i) = 0;
    virtual std::unique_ptr<const Tensor> GetOutput(int i) const = 0;
    virtual int GetInputCount() const = 0;
    virtual int GetOutputCount() const = 0;
    virtual std::vector<std::string> GetInputNames() const = 0;
    virtual std::vector<std::string> GetOutputNames() const = 0;

    // Runs the network on the inputs written so far. Throws when an input was not written, is
    // refused by the network, or the run fails; the outputs are then unavailable.
    virtual void Run() = 0;
    virtual std::string GetVersion() const = 0;
};

// Creates a predictor; throws std::exception for an empty or malformed model or bad settings.
template <typename ConfigT>
std::shared_ptr<BriscaPredictor> CreateBriscaPredictor(const ConfigT& config);

template <>
std::shared_ptr<BriscaPredictor> CreateBriscaPredictor<MobileConfig>(const MobileConfig& config);

}  // namespace lite_api_qalocr
}  // namespace brisca
