#pragma once

// The inference step a model stage runs once per request: feed one input, run, fetch the
// outputs into the work packet as "output0_data", "output1_data", ...

#include <string>
#include <vector>

#include "core/packet/packet_data.h"
#include "core/predictor/tensor.h"
#include "interface/qal_status.h"

namespace qal_lunvek {

class IPredictor;

// The input and output tensors a single-input stage keeps across requests, so that a run of an
// unchanged shape allocates no tensor buffer. Each stage owns its own: never share them.
struct StageTensors {
    explicit StageTensors(int output_count);

    Tensor input{0};
    std::vector<Tensor> outputs;
};

// Returns 0, or QAL_INFERENCE_FAILED after an error-level line naming `ability` when the
// predictor is missing or its feed, run or a fetch fails (nothing is stored then).
QALStatus run_network_step(const std::string& ability, IPredictor* predictor, const Tensor& input, int output_count,
                           PacketData& work);

// The same with the stage's own output tensors, outputs[i] fetched from slot i and kept by the
// stage across requests, so that a run of an unchanged shape allocates no output buffer. The
// work packet's copies share their buffers: they hold this run's values until the next run.
QALStatus run_network_step(const std::string& ability, IPredictor* predictor, const Tensor& input,
                           std::vector<Tensor>& outputs, PacketData& work);

// The Tensor stored under `name` in `work`, without a copy; a default Tensor (no shape, one
// zero byte) when the name is absent or holds another type. Valid while `work` keeps the entry.
const Tensor& stored_tensor(const PacketData& work, const std::string& name);

}  // namespace qal_lunvek
