#include "abilities/linedetect/linedetect_ability.h"

#include "abilities/linedetect/finance_recg_table_builder.h"
#include "core/abstract_ability/init_param_reader.h"
#include "core/abstract_ability/network_step.h"
#include "core/abstract_ability/stage_init.h"
#include "core/logger/tav_logger.h"

namespace qal_lunvek {

const char* const kLinedetectAbilityName = "linedetect";
const char* const kLinedetectAbilityClassName = "LinedetectAbility";

LinedetectAbility::LinedetectAbility() : AbstractAbility(kLinedetectAbilityName) {}

EastDetectorConfig LinedetectAbility::default_config() {
    EastDetectorConfig config;
    config.std_r = 0.229f;  // read and echoed; the input is mean-subtracted only
    config.std_g = 0.224f;
    config.std_b = 0.225f;
    config.is_bg_exist = true;  // channel 0 is always background here
    return config;
}

QALStatus LinedetectAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    StageInitSpec spec;
    spec.switch_key = nullptr;
    spec.entry_suffix = "_vertical_line_detect";
    StageInitResult stage;
    QALStatus status = begin_stage_init(name, dir, params, spec, config, stage);
    if (status != QAL_OK) return status;

    std::string class_list;
    if (json_read_string(name, stage.switch_block, "class_name_list", class_list) != QAL_OK || class_list.empty())
        return QAL_ABILITY_CONFIG_INVALID;
    status = build_finance_recg_table(name, dir + "/" + class_list, table);
    if (status != QAL_OK) return status;

    const cJSON* block = stage.parameter_block;
    InitParamReader reader(name);
    status = read_east_detector_config(name, reader, block,
                                       {false, false, "target_longer_size must be larger than  {}",
                                        "target_longer_size must be divisible by  {}"},
                                       detector);
    if (status != QAL_OK) return status;
    return finish_init(dir, params);
}

QALStatus LinedetectAbility::pre_process(const PacketData& in, PacketData& work) {
    const cv::Mat image = in.get_element<cv::Mat>("direct_output_img", cv::Mat());
    return buffers.prepare(image, detector, false, work);  // mean subtraction only
}

QALStatus LinedetectAbility::process(PacketData& work) {
    return buffers.run(name, predictor, work);
}

QALStatus LinedetectAbility::post_process(const PacketData& work, PacketData& out) {
    const cv::Size canvas = buffers.canvas_size(work);
    std::vector<tesk::OcrResult> fields;
    const QALStatus decoded =
        decode_east_outputs(stored_tensor(work, "output0_data"),
                            stored_tensor(work, "output1_data"), buffers.scale(work), canvas.height,
                            canvas.width,
                            detector.decode_param(), fields, buffers.decode_scratch());
    if (decoded != QAL_OK) return decoded;
    out.move_element("linedetect_result", std::move(fields));
    out.set_element<finance_recg_table>("finance_recg_table", table);
    return QAL_OK;
}

int LinedetectAbility::read_class_tables_dict(const std::string& names_path, const std::string& tables_path) {
    return qal_lunvek::read_class_tables_dict(table, names_path, tables_path);
}

int LinedetectAbility::read_field_dict(const std::string& path) { return qal_lunvek::read_field_dict(table, path); }

int LinedetectAbility::read_city_dict(const std::string& path) { return qal_lunvek::read_city_dict(table, path); }

}  // namespace qal_lunvek
