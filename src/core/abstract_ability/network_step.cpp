/*
 * Runs one inference on a predictor and publishes the results by name. Feed, predict and fetch run
 * in that order, and the first non-zero result ends the step. Later steps get the outputs back
 * from the work packet through stored_tensor, using the same generated names.
 */
#include "core/abstract_ability/network_step.h"

#include <vector>

#include "core/logger/tav_logger.h"
#include "core/predictor/i_predictor.h"

namespace qal_lunvek {

StageTensors::StageTensors(int output_count) {
    for (int i = 0; i < output_count; ++i) outputs.emplace_back(i);
}

QALStatus run_network_step(const std::string& ability, IPredictor* predictor, const Tensor& input,
                           std::vector<Tensor>& outputs, PacketData& work) {
    if (predictor == nullptr || predictor->feed(input) != 0) {
        TAV_ERROR("Feed ability \"{}\" error: feed data error", ability);
        return QAL_INFERENCE_FAILED;
    }
    if (predictor->predict() != 0) {
        TAV_ERROR("Process ability \"{}\" error: predict error", ability);
        return QAL_INFERENCE_FAILED;
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        // Set again on each run, so that slot i goes to outputs[i] whatever index the tensor
        // carried before.
        outputs[i].index = static_cast<int32_t>(i);
        if (predictor->fetch(outputs[i]) != 0) {
            TAV_ERROR("Feed ability \"{}\" error: fetch data error", ability);
            return QAL_INFERENCE_FAILED;
        }
    }
    // Storing waits for the last fetch: if the second of three fails, the packet receives none of
    // them.
    for (size_t i = 0; i < outputs.size(); ++i)
        work.set_element<Tensor>("output" + std::to_string(i) + "_data", outputs[i]);
    return QAL_OK;
}

QALStatus run_network_step(const std::string& ability, IPredictor* predictor, const Tensor& input, int output_count,
                           PacketData& work) {
    // New tensors for each call, so a later run does not write into buffers that an earlier packet
    // still shares.
    std::vector<Tensor> outputs;
    for (int i = 0; i < output_count; ++i) outputs.emplace_back(i);
    return run_network_step(ability, predictor, input, outputs, work);
}

const Tensor& stored_tensor(const PacketData& work, const std::string& name) {
    // Static also because a reference is returned: the fallback must outlive the call.
    static const Tensor absent;  // never written: safe to read from every engine's thread
    return work.element_or(name, absent);
}

}  // namespace qal_lunvek
