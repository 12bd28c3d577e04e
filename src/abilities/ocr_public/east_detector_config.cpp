/*
 * Fills a detector's settings from three JSON groups and derives the plane normalisation and the
 * decoding settings from them. The resize and network values are read first and checked, then the
 * suppression group is read, and the result is stored only if the reader has met no error. The two
 * derived views are computed on request, so they follow the stored values.
 */
#include "abilities/ocr_public/east_detector_config.h"

#include <cjson/cJSON.h>

#include <cmath>

#include "core/abstract_ability/init_param_reader.h"
#include "core/logger/tav_logger.h"

namespace qal_lunvek {

namespace {

// A null block gives a null group, the same as a missing name, so callers need no test of their
// own. cJSON matches the name without regard to letter case.
const cJSON* group_of(const cJSON* block, const char* name) {
    return block ? cJSON_GetObjectItem(block, name) : nullptr;
}

}  // namespace

// Index 0 is red, matching the plane order of the RGB canvas. Without division the deviations keep
// PlaneNorm's own defaults.
PlaneNorm EastDetectorConfig::plane_norm(bool divide_by_std) const {
    PlaneNorm norm;
    norm.mean[0] = resize.mean_r;
    norm.mean[1] = resize.mean_g;
    norm.mean[2] = resize.mean_b;
    if (divide_by_std) {
        norm.std[0] = std_r;
        norm.std[1] = std_g;
        norm.std[2] = std_b;
    }
    return norm;
}

EastDecodeParam EastDetectorConfig::decode_param() const {
    EastDecodeParam p = decode;
    // Overrides whatever decode.first_class_channel holds, so is_bg_exist is the one setting to
    // change.
    p.first_class_channel = is_bg_exist ? 1 : 0;
    return p;
}

QALStatus read_east_detector_config(const std::string& ability, InitParamReader& reader, const cJSON* block,
                                    const EastDetectorReading& how, EastDetectorConfig& stage_config) {
    // Read into a copy: a value init refuses never reaches the stage.
    EastDetectorConfig config = stage_config;
    const cJSON* resize = group_of(block, "resize_param");
    reader.read_enum(resize, "normalize_method",
                     {{"FIX_LONGER_SIDE", FIX_LONGER_SIDE}, {"NO_PADDING_SIDE", NO_PADDING_SIDE},
                      {"VARIABLE_SIDE", VARIABLE_SIDE}},
                     config.resize.normalize_method);
    reader.read_int(resize, "target_longer_size", config.resize.target_longer_size);
    reader.read_float(resize, "scale_ratio", config.scale_ratio);

    const cJSON* net = group_of(block, "net_param");
    reader.read_float(net, "mean_b", config.resize.mean_b);
    reader.read_float(net, "mean_g", config.resize.mean_g);
    reader.read_float(net, "mean_r", config.resize.mean_r);
    reader.read_float(net, "std_b", config.std_b);
    reader.read_float(net, "std_g", config.std_g);
    reader.read_float(net, "std_r", config.std_r);
    // When it is not read, the value the caller's configuration came with stays in force.
    if (how.reads_is_bg_exist) reader.read_switch(net, "is_bg_exist", config.is_bg_exist);
    reader.read_switch(net, "clock_reverse", config.decode.clock_reverse);
    reader.read_switch(net, "is_color", config.resize.is_color);
    reader.read_int(net, "pool_count", config.resize.pool_count);
    reader.read_int(net, "heat_map_b", config.decode.heat_map_b);
    // Type errors gather in the reader, so one test covers both groups and keeps the range checks
    // off values that were not read properly.
    if (reader.status() != QAL_OK) return reader.status();

    const QALStatus status =
        check_east_resize_param(ability, config.resize, how.larger_message, how.divisible_message);
    if (status != QAL_OK) return status;
    for (float v : {config.resize.mean_r, config.resize.mean_g, config.resize.mean_b}) {
        if (!std::isfinite(v)) {
            TAV_ERROR("[{}] net_param means must be finite", ability);
            return QAL_ABILITY_CONFIG_INVALID;
        }
    }
    // Deviations matter only to plane_norm(true), so the flag has to agree with the argument the
    // stage passes there; otherwise a zero could reach the division unchecked.
    if (how.divides_by_std) {
        for (float v : {config.std_r, config.std_g, config.std_b}) {
            if (!std::isfinite(v) || v == 0.0f) {
                TAV_ERROR("[{}] net_param deviations must be finite and not 0", ability);
                return QAL_ABILITY_CONFIG_INVALID;
            }
        }
    }

    read_east_nms_param(reader, group_of(block, "nms_param"), config.decode, config.is_gpu);
    if (reader.status() == QAL_OK) stage_config = config;
    return reader.status();
}

}  // namespace qal_lunvek
