/*
 * Classifies the crop of the main object and compares the class with the expected one. Init reads
 * the switch block, the class names and the preprocessing values before it loads the model. For
 * each request pre_process decides whether the stage takes part and prepares the image, process
 * runs the network on it, and post_process publishes class and score before it judges them. The
 * steps share the active flag and the tensors, so they must run in that order.
 */
#include "abilities/mainclassify/mainclassify_ability.h"

#include <iostream>

#include "abilities/classify_public/class_name_table.h"
#include "abilities/classify_public/classify_chain.h"
#include "core/abstract_ability/init_param_reader.h"
#include "core/abstract_ability/network_step.h"
#include "core/abstract_ability/stage_init.h"
#include "core/logger/tav_logger.h"
#include "core/predictor/float_output.h"
#include "core/predictor/image_input_tensor.h"

namespace qal_lunvek {

const char* const kMainclassifyAbilityName = "mainclassify";
const char* const kMainclassifyAbilityClassName = "MainclassifyAbility";

MainclassifyAbility::MainclassifyAbility() : AbstractAbility(kMainclassifyAbilityName) {}

int MainclassifyAbility::read_table_dict(std::string path) { return read_class_name_lines(path, class_names); }

QALStatus MainclassifyAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    StageInitSpec spec;
    spec.switch_key = "main_classify_tag";
    spec.entry_suffix = "_vertical_main_classify";
    StageInitResult stage;
    QALStatus status = begin_stage_init(name, dir, params, spec, config, stage);
    // The switch values are taken over whenever the block was found, even if the stage init
    // already reported an error. That earlier error is kept, and the status of this read counts
    // just when there was none.
    if (stage.switch_block != nullptr) {
        enabled = stage.enabled;
        const QALStatus read = json_read_int(name, stage.switch_block, "query_card_type", query_card_type);
        if (status == QAL_OK) status = read;
    }
    if (status != QAL_OK || !enabled) return status;

    // This stage's messages about its class-name file carry the source line.
    const TableFileMessageNumbers lines{__LINE__, __LINE__};
    status = load_class_name_table(
        name, stage.parameter_block, dir, lines,
        [this](std::string path) { return read_table_dict(std::move(path)); }, class_names);
    if (status != QAL_OK) return status;

    // Read into a copy: a value init refuses never reaches the stage.
    InitParamReader reader(name);
    classify::ClassifyParam checked = classify_param;
    classify::read_classify_param(reader, stage.parameter_block, checked);
    if (reader.status() != QAL_OK) return reader.status();
    // Checked before the assignment below, so a refused configuration leaves the previous
    // classify_param in force.
    status = classify::check_classify_param(name, checked);
    if (status != QAL_OK) return status;
    classify_param = checked;
    return finish_init(dir, params);
}

QALStatus MainclassifyAbility::pre_process(const PacketData& in, PacketData& work) {
    // Recomputed for each request. The later steps test this member and not the packet, so
    // skipping pre_process would make them act on the previous request's answer.
    active = enabled && in.get_element<bool>("is_pre_filtering", false);
    if (!active) return QAL_OK;
    const cv::Mat crop = in.get_element<cv::Mat>("maindetect_output_img", cv::Mat());
    cv::Mat prepared;
    // An empty or missing crop is not tested here; classify_preprocess reports it through its
    // status, and then no image is stored for process.
    const QALStatus status = classify::classify_preprocess(crop, classify_param, prepared);
    if (status != QAL_OK) return status;
    work.set_element<cv::Mat>("mainclassify_pre_image", prepared);
    return QAL_OK;
}

QALStatus MainclassifyAbility::process(PacketData& work) {
    if (!active) return QAL_OK;
    const cv::Mat prepared = work.get_element<cv::Mat>("mainclassify_pre_image", cv::Mat());
    // Already normalised by the chain: copied unchanged, R and B swapped for RGB networks.
    const bool swap = classify_param.is_color && classify_param.is_rgb;
    const QALStatus filled = fill_image_input_tensor(prepared, true, PlaneNorm(), false, swap, tensors.input);
    if (filled != QAL_OK) {
        std::cout << "invalid classifier input image" << std::endl;
        return QAL_IMAGE_TOO_SMALL;
    }
    return run_network_step(name, predictor, tensors.input, tensors.outputs, work);
}

QALStatus MainclassifyAbility::post_process(const PacketData& work, PacketData& out) {
    if (!active) return QAL_OK;
    // Writes the winning class and its score straight into the members, which keep their values
    // until the next active request.
    if (!first_max_class(stored_tensor(work, "output0_data"), cls_id, score)) {
        TAV_ERROR("[{}] classifier output is not one row of class values", name);
        return QAL_INFERENCE_FAILED;
    }
    out.set_element<int>("main_classify_cls_id", cls_id);
    out.set_element<float>("main_classify_score", score);
    std::cout << "MainclassifyAbility output:" << cls_id << "  " << score << std::endl;
    // -1 means that no class is expected and accepts any result. With query_card_type 3, a cls_id
    // of 3 passes and 5 gives QAL_WRONG_MAIN_CLASS, which callers must tell apart from a network
    // failure.
    if (query_card_type != -1 && query_card_type != cls_id) {
        std::cout << "Main classify result is not same with expected class, reject!" << std::endl;
        return QAL_WRONG_MAIN_CLASS;
    }
    return QAL_OK;
}

}  // namespace qal_lunvek
