#pragma once

#include "abilities/classify_public/canvas_preprocess.h"
#include "core/abstract_ability/abstract_ability.h"
#include "core/abstract_ability/network_step.h"

namespace qal_lunvek {

extern const char* const kDirectAbilityName;

// The "direct" stage: finds which quarter turn brings the main-object crop upright and
// publishes the turned crop as "direct_output_img" on every request (the crop itself when the
// stage is off).
//   pre_process:  work "direct_input_img" always; "direct_resize_img" (the RGB canvas) when on;
//                 -1101 for a zero target side or is_color off, -1300 for an unusable crop.
//   process:      the network; 16 when it fails.
//   post_process: out "direct_output_img"; when on also "direct_cls_id" and "direct_score";
//                 16 for a misshapen network output.
class DirectAbility : public AbstractAbility {
public:
    DirectAbility();
    ~DirectAbility() override = default;

    // 0; -1101 for a bad configuration (no entry, a wrong type, sides outside 0..10240, a zero
    // deviation); the base status when the model cannot be loaded.
    QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params) override;
    QALStatus pre_process(const PacketData& in, PacketData& work) override;
    QALStatus process(PacketData& work) override;
    QALStatus post_process(const PacketData& work, PacketData& out) override;

    bool is_enabled() const { return enabled; }

private:
    CanvasParam canvas_param;
    bool enabled = false;
    int cls_id = 0;
    float score = 0.0f;
    StageTensors tensors{1};
};

}  // namespace qal_lunvek
