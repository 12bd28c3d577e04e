/*
 * Turns an upright image into a class number and score in three steps that share the work packet:
 * pre_process stores a canvas under the configured key, process loads it into the input tensor and
 * runs the network, and post_process picks the first maximum from "output0_data". init must come
 * first, as it sets the switch and canvas settings the steps depend on. When switched off, each
 * step returns success without writing to a packet.
 */
#include "abilities/classify_public/canvas_classifier_stage.h"

#include "abilities/classify_public/canvas_stage_config.h"
#include "abilities/classify_public/class_name_table.h"
#include "core/abstract_ability/network_step.h"
#include "core/logger/tav_logger.h"
#include "core/predictor/float_output.h"

namespace qal_lunvek {

CanvasClassifierStage::CanvasClassifierStage(const std::string& ability_name, const CanvasClassifierKeys& stage_keys)
    : AbstractAbility(ability_name), keys(stage_keys) {}

int CanvasClassifierStage::read_table_dict(std::string path) { return read_class_name_lines(path, class_names); }

QALStatus CanvasClassifierStage::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    StageInitSpec spec;
    spec.switch_key = keys.switch_key;
    spec.prints_close = true;
    spec.entry_suffix = keys.entry;
    const QALStatus status = read_canvas_stage_config(name, dir, params, spec, canvas_param, enabled);
    // A stage that is switched off leaves with success here and skips finish_init.
    if (status != QAL_OK || !enabled) return status;
    return finish_init(dir, params);
}

QALStatus CanvasClassifierStage::pre_process(const PacketData& in, PacketData& work) {
    if (!enabled) return QAL_OK;
    const cv::Mat upright = in.get_element<cv::Mat>("direct_output_img", cv::Mat());
    cv::Mat canvas;
    const QALStatus status = make_classifier_canvas(upright, canvas_param, canvas);
    if (status != QAL_OK) return status;
    work.set_element<cv::Mat>(keys.canvas_key, canvas);
    return QAL_OK;
}

QALStatus CanvasClassifierStage::process(PacketData& work) {
    if (!enabled) return QAL_OK;
    const cv::Mat canvas = work.get_element<cv::Mat>(keys.canvas_key, cv::Mat());
    // Whatever status the tensor filling fails with, the caller sees QAL_IMAGE_TOO_SMALL.
    if (fill_image_input_tensor(canvas, false, canvas_param.plane_norm(), true, false, tensors.input) != QAL_OK)
        return QAL_IMAGE_TOO_SMALL;
    return run_network_step(name, predictor, tensors.input, tensors.outputs, work);
}

QALStatus CanvasClassifierStage::post_process(const PacketData& work, PacketData& out) {
    if (!enabled) return QAL_OK;
    // The output packet is written only after this succeeds, so a misshapen output publishes
    // neither key.
    if (!first_max_class(stored_tensor(work, "output0_data"), cls_id, score)) {
        TAV_ERROR("[{}] classifier output is not one row of class values", name);
        return QAL_INFERENCE_FAILED;
    }
    out.set_element<int>(keys.class_key, cls_id);
    out.set_element<float>(keys.score_key, score);
    return QAL_OK;
}

}  // namespace qal_lunvek
