#include "abilities/linedetect/linedetect_ability.h"

#include <cmath>

#include "abilities/linedetect/finance_recg_table_builder.h"
#include "core/abstract_ability/init_param_reader.h"
#include "core/abstract_ability/network_step.h"
#include "core/abstract_ability/stage_init.h"
#include "core/logger/tav_logger.h"
#include "core/predictor/image_input_tensor.h"

namespace qal_lunvek {

const char* const kLinedetectAbilityName = "linedetect";
const char* const kLinedetectAbilityClassName = "LinedetectAbility";

namespace {

const cJSON* group_of(const cJSON* block, const char* name) {
    return block ? cJSON_GetObjectItem(block, name) : nullptr;
}

}  // namespace

LinedetectAbility::LinedetectAbility() : AbstractAbility(kLinedetectAbilityName) {}

EastResizeParam LinedetectAbility::resize_param() const {
    EastResizeParam p;
    p.normalize_method = normalize_method;
    p.target_longer_size = target_longer_size;
    p.pool_count = pool_count;
    p.mean_r = mean_r;
    p.mean_g = mean_g;
    p.mean_b = mean_b;
    p.is_color = is_color;
    return p;
}

EastDecodeParam LinedetectAbility::decode_param() const {
    EastDecodeParam p;
    p.first_class_channel = 1;  // channel 0 is always background here
    p.heat_map_b = heat_map_b;
    p.nms_threshold = nms_threshold;
    p.clock_reverse = clock_reverse;
    p.multiclass_nms = multiclass_nms;
    p.nms_type = nms_type;
    p.nms_overlap_ratio = nms_overlap_ratio;
    p.nms_min = nms_min;
    return p;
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
    const cJSON* resize = group_of(block, "resize_param");
    reader.read_enum(resize, "normalize_method",
                     {{"FIX_LONGER_SIDE", FIX_LONGER_SIDE}, {"NO_PADDING_SIDE", NO_PADDING_SIDE},
                      {"VARIABLE_SIDE", VARIABLE_SIDE}},
                     normalize_method);
    reader.read_int(resize, "target_longer_size", target_longer_size);
    reader.read_float(resize, "scale_ratio", scale_ratio);

    const cJSON* net = group_of(block, "net_param");
    reader.read_float(net, "mean_b", mean_b);
    reader.read_float(net, "mean_g", mean_g);
    reader.read_float(net, "mean_r", mean_r);
    reader.read_float(net, "std_b", std_b);
    reader.read_float(net, "std_g", std_g);
    reader.read_float(net, "std_r", std_r);
    reader.read_switch(net, "clock_reverse", clock_reverse);
    reader.read_switch(net, "is_color", is_color);
    reader.read_int(net, "pool_count", pool_count);
    reader.read_int(net, "heat_map_b", heat_map_b);
    if (reader.status() != QAL_OK) return reader.status();

    status = check_east_resize_param(name, resize_param(), "target_longer_size must be larger than  {}",
                                     "target_longer_size must be divisible by  {}");
    if (status != QAL_OK) return status;
    for (float v : {mean_r, mean_g, mean_b}) {
        if (!std::isfinite(v)) {
            TAV_ERROR("[{}] net_param means must be finite", name);
            return QAL_ABILITY_CONFIG_INVALID;
        }
    }

    EastDecodeParam decode = decode_param();
    read_east_nms_param(reader, group_of(block, "nms_param"), decode, is_gpu);
    if (reader.status() != QAL_OK) return reader.status();
    nms_threshold = decode.nms_threshold;
    nms_overlap_ratio = decode.nms_overlap_ratio;
    nms_type = decode.nms_type;
    multiclass_nms = decode.multiclass_nms;
    nms_min = decode.nms_min;
    return finish_init(dir, params);
}

QALStatus LinedetectAbility::pre_process(const PacketData& in, PacketData& work) {
    const cv::Mat image = in.get_element<cv::Mat>("direct_output_img", cv::Mat());
    cv::Mat canvas;
    float scale = 0.0f;
    const QALStatus status = east_canvas_preprocess(image, resize_param(), canvas, scale);
    if (status != QAL_OK) return status;
    work.set_element<cv::Mat>("linedetect_resize_img", canvas);
    work.set_element<float>("linedetect_scale", scale);
    return QAL_OK;
}

QALStatus LinedetectAbility::process(PacketData& work) {
    const cv::Mat canvas = work.get_element<cv::Mat>("linedetect_resize_img", cv::Mat());
    PlaneNorm norm;  // deviations stay 1: mean subtraction only
    norm.mean[0] = mean_r;
    norm.mean[1] = mean_g;
    norm.mean[2] = mean_b;
    Tensor input(0);
    const QALStatus filled = fill_image_input_tensor(canvas, false, norm, true, false, input);
    if (filled != QAL_OK) return filled;
    return run_network_step(name, predictor, input, 2, work);
}

QALStatus LinedetectAbility::post_process(const PacketData& work, PacketData& out) {
    const cv::Mat canvas = work.get_element<cv::Mat>("linedetect_resize_img", cv::Mat());
    std::vector<tesk::OcrResult> fields;
    const QALStatus decoded =
        decode_east_outputs(work.get_element<Tensor>("output0_data", Tensor()),
                            work.get_element<Tensor>("output1_data", Tensor()),
                            work.get_element<float>("linedetect_scale", 0.0f), canvas.rows, canvas.cols,
                            decode_param(), fields);
    if (decoded != QAL_OK) return decoded;
    out.set_element<std::vector<tesk::OcrResult>>("linedetect_result", fields);
    out.set_element<finance_recg_table>("finance_recg_table", table);
    return QAL_OK;
}

int LinedetectAbility::read_class_tables_dict(const std::string& names_path, const std::string& tables_path) {
    return qal_lunvek::read_class_tables_dict(table, names_path, tables_path);
}

int LinedetectAbility::read_field_dict(const std::string& path) { return qal_lunvek::read_field_dict(table, path); }

int LinedetectAbility::read_city_dict(const std::string& path) { return qal_lunvek::read_city_dict(table, path); }

}  // namespace qal_lunvek
