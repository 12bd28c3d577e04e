#pragma once

// The configuration groups both dense quadrilateral detectors read from their parameter block:
// "resize_param", "net_param" and "nms_param".

#include <string>

#include "abilities/ocr_public/east_decode.h"
#include "abilities/ocr_public/east_preprocess.h"
#include "core/predictor/image_input_tensor.h"

struct cJSON;

namespace qal_lunvek {

class InitParamReader;

struct EastDetectorConfig {
    EastResizeParam resize;  // normalize_method, target_longer_size, pool_count, means, is_color
    EastDecodeParam decode;  // heat_map_b, clock_reverse and the suppression settings
    float scale_ratio = 1.0f;
    float std_r = 1.0f;
    float std_g = 1.0f;
    float std_b = 1.0f;
    bool is_bg_exist = true;  // channel 0 of the score map is background
    bool is_gpu = false;

    // Plane normalisation of the RGB canvas: (v - mean) / std, or v - mean alone.
    PlaneNorm plane_norm(bool divide_by_std) const;
    // The decoding settings, with the first class channel from is_bg_exist.
    EastDecodeParam decode_param() const;
};

// How one detector reads and checks its groups.
struct EastDetectorReading {
    bool reads_is_bg_exist;     // the main-object detector's "net_param" has it
    bool divides_by_std;        // the deviations must then be finite and non-zero
    const char* larger_message;     // "target_longer_size must be larger than {}" in its wording
    const char* divisible_message;  // "... divisible by {}" in its wording
};

// Reads the three groups of `block` with their "init param:" lines, then checks them.
// Returns 0, or -1101 (with an error line) for a wrong JSON type, a target size or pool count
// the network cannot take, non-finite means, or unusable deviations when they divide.
QALStatus read_east_detector_config(const std::string& ability, InitParamReader& reader, const cJSON* block,
                                    const EastDetectorReading& how, EastDetectorConfig& config);

}  // namespace qal_lunvek
