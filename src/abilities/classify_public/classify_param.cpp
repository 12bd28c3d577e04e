/*
 * Fills the classifier preprocessing settings from four JSON groups and then checks them. Reading
 * goes through one reader that collects failures, so the caller has to look at the reader's status
 * before relying on the settings. The check is a separate call and tests a value only if the chain
 * would use it with the current switches.
 */
#include "abilities/classify_public/classify_param.h"

#include <cmath>
#include <iostream>
#include <string>

#include "core/abstract_ability/init_param_reader.h"
#include "core/logger/tav_logger.h"

namespace qal_lunvek {
namespace classify {

namespace {

// Reads a type word: `one` selects 1, any other text 2; echoes the text as configured.
template <class Enum>
void read_type_word(InitParamReader& reader, const cJSON* group, const char* key, const char* one, Enum& value,
                    bool echo) {
    // The comparison is exact and case-sensitive: for resize_type, "FIX" gives 1, while
    // "KEEP_RATIO" and "fix" both give 2. When read_text returns false, the value keeps its
    // earlier setting.
    std::string text;
    if (!reader.read_text(group, key, text)) return;
    value = static_cast<Enum>(text == one ? 1 : 2);
    if (echo) std::cout << "init param: " << key << " = " << text << std::endl;
}

// A null block or an absent group both come out as null, so callers need no test of their own.
const cJSON* group_of(const cJSON* block, const char* name) {
    return block ? cJSON_GetObjectItem(block, name) : nullptr;
}

}  // namespace

void read_classify_param(InitParamReader& reader, const cJSON* block, ClassifyParam& param) {
    const cJSON* flags = group_of(block, "flag_param");
    reader.read_switch(flags, "is_color", param.is_color);
    reader.read_switch(flags, "is_rgb", param.is_rgb);
    reader.read_switch(flags, "is_normalize", param.is_normalize);
    reader.read_switch(flags, "is_resize", param.is_resize);
    reader.read_switch(flags, "is_pad", param.is_pad);
    reader.read_switch(flags, "is_crop", param.is_crop);

    const cJSON* norm = group_of(block, "normalize_param");
    reader.read_switch(norm, "is_scale", param.is_scale);
    // Index 0 is blue and index 2 is red, matching OpenCV's BGR channel order; the last argument
    // is the label for index, not colour.
    reader.read_float(norm, "mean_b", param.mean[0], "mean[0]");
    reader.read_float(norm, "mean_g", param.mean[1], "mean[1]");
    reader.read_float(norm, "mean_r", param.mean[2], "mean[2]");
    reader.read_float(norm, "std_b", param.std[0], "std[0]");
    reader.read_float(norm, "std_g", param.std[1], "std[1]");
    reader.read_float(norm, "std_r", param.std[2], "std[2]");

    const cJSON* resize = group_of(block, "resize_param");
    read_type_word(reader, resize, "resize_type", "FIX", param.resize_type, true);
    read_type_word(reader, resize, "side_type", "LONG_FIX", param.side_type, false);
    reader.read_int(resize, "size", param.size);

    const cJSON* pad = group_of(block, "pad_param");
    read_type_word(reader, pad, "pad_type", "CENTER", param.pad_type, true);
    // The crop position and size are read from pad_param, next to the pad position, and not from a
    // group of their own.
    read_type_word(reader, pad, "crop_type", "CENTER", param.crop_type, true);
    reader.read_int(pad, "crop_size", param.crop_size);
}

QALStatus check_classify_param(const std::string& ability, const ClassifyParam& param) {
    // The default size of -1 fails here, so a stage that resizes must configure one; 1 and 10240
    // pass, 0 and 10241 do not.
    if (param.is_resize && (param.size < 1 || param.size > kMaxClassifySide)) {
        TAV_ERROR("[{}] resize_param size {} must lie within 1 to {} when resizing", ability, param.size,
                  kMaxClassifySide);
        return QAL_ABILITY_CONFIG_INVALID;
    }
    // crops() already includes the resize switch, so a leftover crop_size is ignored when no crop
    // would run.
    if (param.crops() && (param.crop_size < 1 || param.crop_size > kMaxClassifySide)) {
        TAV_ERROR("[{}] pad_param crop_size {} must lie within 1 to {} when cropping", ability, param.crop_size,
                  kMaxClassifySide);
        return QAL_ABILITY_CONFIG_INVALID;
    }
    // Means and deviations are used only by the normalisation step.
    for (size_t c = 0; param.is_normalize && c < 3; ++c) {
        // A zero deviation is refused because normalisation divides by it.
        if (!std::isfinite(param.mean[c]) || !std::isfinite(param.std[c]) || param.std[c] == 0.0f) {
            TAV_ERROR("[{}] normalize_param needs finite means and non-zero finite deviations", ability);
            return QAL_ABILITY_CONFIG_INVALID;
        }
    }
    return QAL_OK;
}

}  // namespace classify
}  // namespace qal_lunvek
