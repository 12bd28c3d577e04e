/*
 * Classifies the colour of detected fields by cropping them from the page image and running a
 * network on the crops. init loads the class names and parameters, pre_process stores the field
 * table in a member and hands the other inputs to the work packet, process crops and classifies,
 * and post_process publishes the list. Because recg_table, cls_id, score and the tensors are
 * members, process relies on the pre_process call before it, and runs on one instance must not
 * overlap.
 */
#include "abilities/platecolor/platecolor_ability.h"

#include <iostream>

#include "abilities/classify_public/class_name_table.h"
#include "abilities/classify_public/classify_chain.h"
#include "abilities/ocr_public/field_class_lookup.h"
#include "core/abstract_ability/init_param_reader.h"
#include "core/abstract_ability/network_step.h"
#include "core/abstract_ability/stage_init.h"
#include "core/image_process/perspective_crop.h"
#include "core/logger/tav_logger.h"
#include "core/predictor/float_output.h"
#include "core/predictor/image_input_tensor.h"

namespace qal_lunvek {

// The extern declaration in the header gives this const external linkage; without it the name
// would be local to this source.
const char* const kPlatecolorAbilityName = "platecolor";
const char* const kPlatecolorAbilityClassName = "PlatecolorAbility";

PlatecolorAbility::PlatecolorAbility() : AbstractAbility(kPlatecolorAbilityName) {}

int PlatecolorAbility::read_table_dict(std::string path) { return read_class_name_lines(path, class_names); }

QALStatus PlatecolorAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    StageInitSpec spec;
    // No switch key is set, as the stage has no off state.
    spec.switch_key = nullptr;
    spec.reads_switch_block = false;
    spec.entry_suffix = "_vertical_slice_line_classify";
    StageInitResult stage;
    QALStatus status = begin_stage_init(name, dir, params, spec, config, stage);
    if (status != QAL_OK) return status;

    // The numbers of these two messages are fixed, whatever the source layout.
    constexpr TableFileMessageNumbers kTableMessages{150, 130};
    // The callback goes through the virtual read_table_dict, so an override also takes effect
    // here. Line order in the file matters: classify_crop uses the network's class index as the
    // position in class_names.
    status = load_class_name_table(
        name, stage.parameter_block, dir, kTableMessages,
        [this](std::string path) { return read_table_dict(std::move(path)); }, class_names);
    if (status != QAL_OK) return status;

    // Read into copies: a value init refuses never reaches the stage.
    InitParamReader reader(name);
    classify::ClassifyParam checked = classify_param;
    std::string checked_name = classify_name;
    classify::read_classify_param(reader, stage.parameter_block, checked);
    reader.read_text(stage.parameter_block, "classify_name", checked_name);
    // One check covers both reads above, and it precedes the range check so that a value that
    // failed to read is not judged.
    if (reader.status() != QAL_OK) return reader.status();
    status = classify::check_classify_param(name, checked);
    if (status != QAL_OK) return status;
    // Both members change together, after the last parameter check. finish_init can still fail
    // afterwards, with these values already stored.
    classify_param = checked;
    classify_name = checked_name;
    return finish_init(dir, params);
}

QALStatus PlatecolorAbility::pre_process(const PacketData& in, PacketData& work) {
    // Overwritten on each call, with an empty table as the default, so no table from an earlier
    // packet carries over into process.
    recg_table = in.get_element<finance_recg_table>("finance_recg_table", finance_recg_table());
    work.share_entry_from(in, "linedetect_result");
    work.share_entry_from(in, "direct_output_img");
    return QAL_OK;
}

// Runs preparation, tensor fill, network and class choice in that order, returning at the first
// failure. The two output arguments are written only on success, whereas cls_id and score are
// members that the next crop overwrites.
QALStatus PlatecolorAbility::classify_crop(const cv::Mat& crop, std::string& colour, float& colour_score) {
    cv::Mat prepared;
    if (classify::classify_preprocess(crop, classify_param, prepared) != QAL_OK) return QAL_IMAGE_TOO_SMALL;
    // Already normalised by the chain: copied unchanged, R and B swapped for RGB networks.
    const bool swap = classify_param.is_color && classify_param.is_rgb;
    if (fill_image_input_tensor(prepared, true, PlaneNorm(), false, swap, tensors.input) != QAL_OK) {
        std::cout << "invalid classifier input image" << std::endl;
        return QAL_IMAGE_TOO_SMALL;
    }
    PacketData outputs;
    const QALStatus ran = run_network_step(name, predictor, tensors.input, tensors.outputs, outputs);
    if (ran != QAL_OK) return ran;
    if (!first_max_class(stored_tensor(outputs, "output0_data"), cls_id, score)) {
        TAV_ERROR("[{}] classifier output is not one row of class values", name);
        return QAL_INFERENCE_FAILED;
    }
    // The sign test comes first because a negative index cast to size_t would become huge. With 5
    // names, index 4 is the last valid one and index 5 yields the fallback text, still with its
    // score.
    const bool named = cls_id >= 0 && static_cast<size_t>(cls_id) < class_names.size();
    colour = named ? class_names[static_cast<size_t>(cls_id)] : "unknow";
    colour_score = score;
    std::cout << "plate color Ability output:" << colour << "  " << score << std::endl;
    return QAL_OK;
}

QALStatus PlatecolorAbility::process(PacketData& work) {
    const std::vector<tesk::OcrResult> no_fields;
    const std::vector<tesk::OcrResult>& fields = work.element_or("linedetect_result", no_fields);
    const cv::Mat image = work.get_element<cv::Mat>("direct_output_img", cv::Mat());
    std::vector<tesk::OcrResult> annotated;
    // Taken by value, so the edits below do not touch the input list in the work packet.
    for (tesk::OcrResult field : fields) {
        std::string class_name;
        if (!field_class_name(recg_table, field.det_id, class_name)) continue;
        const expand_ratio_vector margins = field_margins(recg_table, class_name);
        // Records the detected corners themselves, without the margins that are passed separately
        // to the crop call.
        field.crop_coords = field.coords;
        cv::Mat crop, inverse;
        // Each ratio is passed twice, so both sides of an axis get the same margin.
        get_warpped_image_general(crop, inverse, image, field, margins.expand_ratio_x, margins.expand_ratio_x,
                                  margins.expand_ratio_y, margins.expand_ratio_y, 0);
        // A deep copy gives the slice its own pixels, independent of crop. An empty crop clones to
        // an empty image, and the field is then dropped by the next check.
        field.slice_img = crop.clone();
        if (crop.empty() || crop.rows < 1 || crop.cols < 1) continue;

        std::string colour;
        float colour_score = 0.0f;
        const QALStatus status = classify_crop(crop, colour, colour_score);
        // One failed field ends the whole stage: fields annotated so far are discarded and
        // "detected_lines_new" is not written.
        if (status != QAL_OK) return status;
        field.attributes[classify_name] = {colour, colour_score};
        annotated.push_back(std::move(field));
    }
    // Reached with an empty list too, when there were no fields or all were skipped, so the entry
    // is written on every successful run.
    work.move_element("detected_lines_new", std::move(annotated));
    return QAL_OK;
}

QALStatus PlatecolorAbility::post_process(const PacketData& work, PacketData& out) {
    // Published under the input's own name, so later stages read the annotated list where the
    // detected one was.
    out.pass_element<std::vector<tesk::OcrResult>>(work, "detected_lines_new", "linedetect_result", {});
    return QAL_OK;
}

}  // namespace qal_lunvek
