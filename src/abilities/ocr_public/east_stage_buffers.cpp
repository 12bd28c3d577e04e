/*
 * Carries one detector request from image to network outputs through a work packet. prepare stores
 * the input tensor and its scale under the stage's two keys, run feeds that tensor to the
 * predictor, and scale and canvas_size read the same entries afterwards, so prepare has to succeed
 * first.
 */
#include "abilities/ocr_public/east_stage_buffers.h"

#include "abilities/ocr_public/east_preprocess.h"
#include "core/abstract_ability/network_step.h"

namespace qal_lunvek {

EastStageBuffers::EastStageBuffers(const std::string& stage) : input_key(stage + "_input"), scale_key(stage + "_scale") {}

QALStatus EastStageBuffers::prepare(const cv::Mat& image, const EastDetectorConfig& config, bool divide_by_std,
                                    PacketData& work) {
    float scale = 0.0f;
    const QALStatus status =
        east_input_preprocess(image, config.resize, config.plane_norm(divide_by_std), grey_bgr, resized, input, scale);
    if (status != QAL_OK) return status;
    work.set_element<Tensor>(input_key, input);
    work.set_element<float>(scale_key, scale);
    return QAL_OK;
}

QALStatus EastStageBuffers::run(const std::string& ability, IPredictor* predictor, PacketData& work) {
    const Tensor& stored = stored_tensor(work, input_key);
    // A prepared input has four dimensions, so another count means that prepare stored nothing.
    if (stored.shape.size() != 4) return QAL_IMAGE_TOO_SMALL;
    return run_network_step(ability, predictor, stored, outputs, work);
}

float EastStageBuffers::scale(const PacketData& work) const { return work.get_element<float>(scale_key, 0.0f); }

cv::Size EastStageBuffers::canvas_size(const PacketData& work) const {
    const Tensor& stored = stored_tensor(work, input_key);
    if (stored.shape.size() != 4) return cv::Size();
    // The shape is {1, 3, height, width}, so index 3 is the width and index 2 the height.
    return cv::Size(static_cast<int>(stored.shape[3]), static_cast<int>(stored.shape[2]));
}

}  // namespace qal_lunvek
