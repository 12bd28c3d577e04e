#pragma once

#include "abilities/ocr_public/east_detector_config.h"
#include "abilities/ocr_public/east_stage_buffers.h"
#include "core/abstract_ability/abstract_ability.h"

namespace qal_lunvek {

extern const char* const kMaindetectAbilityName;

// The "maindetect" stage: finds the main object of the first frame with a dense quadrilateral
// detector and publishes its perspective crop.
//   pre_process: "input_frames" -> work "src_image" (the frame, or a colour-corrected copy of
//                it; the caller's pixels are never written), "maindetect_input" (the network
//                input: the RGB canvas of the mean colour, normalised, planar),
//                "maindetect_scale". 4 without a frame, 6 for a frame that is not usable BGR,
//                -1300 for an empty frame or a resized side below 1, -1101 with is_color off.
//   process:     the network; 16 when it fails.
//   post_process: out "src_image" always; with the switch off "maindetect_output_img" = the
//                frame; else "maindetect_output_img", "maindetect_image_direct",
//                "maindetect_output_img_pers_matrix_inv" and, with the risk switch,
//                "maindetect_warpped_image_risk" / "maindetect_pers_matrix_inv_risk".
//                -1 when no box qualifies or the chosen box cannot be cropped (degenerate),
//                16 for a misshapen network output.
class MaindetectAbility : public AbstractAbility {
public:
    MaindetectAbility();
    ~MaindetectAbility() override = default;

    // 0; -1101 for a bad configuration (no entry, a wrong type, pool_count outside 0..30, a
    // target size below, above or not a multiple of the stride); the base status otherwise.
    QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params) override;
    QALStatus pre_process(const PacketData& in, PacketData& work) override;
    QALStatus process(PacketData& work) override;
    QALStatus post_process(const PacketData& work, PacketData& out) override;

    bool is_enabled() const { return main_detect_tag; }

private:
    bool main_detect_tag = false;
    bool main_classify_tag = false;
    bool vertical_risk_detect_tag = false;
    int query_card_type = -1;
    float expand_ratio_x_main = 0.0f;
    float expand_ratio_y_main = 0.0f;
    float expand_ratio_x_risk = 0.0f;
    float expand_ratio_y_risk = 0.0f;
    EastDetectorConfig detector;
    bool color_norm_tag = false;
    EastStageBuffers buffers{"maindetect"};
};

}  // namespace qal_lunvek
