/*
 * Classifies the orientation of the main-object crop and publishes the crop turned upright. For
 * each request pre_process stores the crop and its canvas in the work packet, process runs the
 * network on the canvas, and post_process picks the class and turns the stored crop. The steps
 * must run in that order, as each reads what the one before left in the packet. Tensors, class and
 * score are members, so a later request overwrites them.
 */
#include "abilities/direct/direct_ability.h"

#include <iostream>

#include "abilities/classify_public/canvas_stage_config.h"
#include "abilities/classify_public/quarter_turn.h"
#include "core/abstract_ability/network_step.h"
#include "core/logger/tav_logger.h"
#include "core/predictor/float_output.h"

namespace qal_lunvek {

const char* const kDirectAbilityName = "direct";
const char* const kDirectAbilityClassName = "DirectAbility";

DirectAbility::DirectAbility() : AbstractAbility(kDirectAbilityName) {}

QALStatus DirectAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    StageInitSpec spec;
    spec.switch_key = "vertical_direct_tag";
    spec.entry_suffix = "_vertical_direct";
    const QALStatus status = read_canvas_stage_config(name, dir, params, spec, canvas_param, enabled);
    // A stage that is off returns here with 0 and never reaches the base init.
    if (status != QAL_OK || !enabled) return status;
    return finish_init(dir, params);
}

QALStatus DirectAbility::pre_process(const PacketData& in, PacketData& work) {
    const cv::Mat crop = in.get_element<cv::Mat>("maindetect_output_img", cv::Mat());
    // Stored before the switch test because post_process passes the crop on even when the stage is
    // off.
    work.set_element<cv::Mat>("direct_input_img", crop);
    if (!enabled) return QAL_OK;
    cv::Mat canvas;
    const QALStatus status = make_classifier_canvas(crop, canvas_param, canvas);
    if (status != QAL_OK) return status;
    work.set_element<cv::Mat>("direct_resize_img", canvas);
    return QAL_OK;
}

QALStatus DirectAbility::process(PacketData& work) {
    if (!enabled) return QAL_OK;
    const cv::Mat canvas = work.get_element<cv::Mat>("direct_resize_img", cv::Mat());
    const QALStatus filled =
        fill_image_input_tensor(canvas, false, canvas_param.plane_norm(), true, false, tensors.input);
    // Whatever status the fill reports, the caller sees this single code.
    if (filled != QAL_OK) return QAL_IMAGE_TOO_SMALL;
    return run_network_step(name, predictor, tensors.input, tensors.outputs, work);
}

QALStatus DirectAbility::post_process(const PacketData& work, PacketData& out) {
    const cv::Mat crop = work.get_element<cv::Mat>("direct_input_img", cv::Mat());
    if (!enabled) {
        out.set_element<cv::Mat>("direct_output_img", crop);
        return QAL_OK;
    }
    // The class is the position of the highest value, the first one on a tie.
    if (!first_max_class(stored_tensor(work, "output0_data"), cls_id, score)) {
        TAV_ERROR("[{}] orientation output is not one row of class values", name);
        return QAL_INFERENCE_FAILED;
    }
    out.set_element<int>("direct_cls_id", cls_id);
    out.set_element<float>("direct_score", score);
    std::cout << "DirectAbility output:" << cls_id << "  " << score << std::endl;
    // The full crop is turned, not the resized canvas, so the output keeps its resolution. Class
    // 3, for example, gives an anticlockwise quarter turn.
    out.set_element<cv::Mat>("direct_output_img", turn_by_orientation_class(crop, cls_id));
    return QAL_OK;
}

}  // namespace qal_lunvek
