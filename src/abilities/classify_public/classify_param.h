#pragma once

// Preprocessing settings of the classifier stages that work on a crop (main classifier, plate
// colour), read from the stage's "flag_param", "normalize_param", "resize_param" and
// "pad_param" groups.

#include <vector>

#include "core/image_process/classify_preprocess.h"
#include "interface/qal_status.h"

struct cJSON;

namespace qal_lunvek {

class InitParamReader;

namespace classify {

struct ClassifyParam {
    bool is_color = true;
    bool is_rgb = false;
    bool is_normalize = true;
    bool is_resize = true;
    bool is_pad = true;
    bool is_crop = false;
    bool is_scale = false;
    std::vector<float> mean = {103.94f, 116.78f, 123.68f};  // B, G, R
    std::vector<float> std = {1.0f, 1.0f, 1.0f};             // B, G, R
    SideType side_type = SideType::LONG_FIX;
    ResizeType resize_type = ResizeType::KEEP_RATIO;
    int size = -1;
    PositionType pad_type = PositionType::TOP_LEFT;
    PositionType crop_type = PositionType::CENTER;
    int crop_size = -1;

    // Whether the chain's crop step runs with these settings.
    bool crops() const {
        return is_resize && resize_type == ResizeType::KEEP_RATIO && side_type == SideType::SHORT_FIX && is_crop;
    }
};

// Largest accepted `size` and `crop_size`.
constexpr int kMaxClassifySide = 10240;

// Reads the four groups of `block` into `param` with their "init param: ..." echo lines.
// Type words: "FIX" / "LONG_FIX" / "CENTER" select 1, any other text 2. Failures go to `reader`.
void read_classify_param(InitParamReader& reader, const cJSON* block, ClassifyParam& param);

// Settings the chain cannot run with: `size` outside 1..kMaxClassifySide while resizing,
// `crop_size` outside 1..kMaxClassifySide when the crop step runs, a zero or non-finite `std`
// or a non-finite `mean` while normalising. Logs the problem at error level; returns 0 or -1101.
QALStatus check_classify_param(const std::string& ability, const ClassifyParam& param);

}  // namespace classify
}  // namespace qal_lunvek
