#pragma once

// A stage that classifies the upright object "direct_output_img" on the orientation stage's
// canvas and publishes the class and its output value when switched on. The quality and risk
// stages are this stage with their own names, switch and packet keys.

#include <string>
#include <vector>

#include "abilities/classify_public/canvas_preprocess.h"
#include "core/abstract_ability/abstract_ability.h"
#include "core/abstract_ability/network_step.h"

namespace qal_lunvek {

struct CanvasClassifierKeys {
    const char* switch_key;   // hook switch; off prints "<switch_key> close!"
    const char* entry;        // "ipt_map" entry suffix
    const char* canvas_key;   // work packet: the RGB canvas
    const char* class_key;    // out: 32-bit int class
    const char* score_key;    // out: float score
};

class CanvasClassifierStage : public AbstractAbility {
public:
    CanvasClassifierStage(const std::string& ability_name, const CanvasClassifierKeys& keys);
    ~CanvasClassifierStage() override = default;

    // 0 (also when off); -1101 without the entry or for a bad configuration; the base status.
    QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params) override;
    // Off: 0 and nothing written. On: the canvas; -1101 or -1300 as the canvas preprocessing says.
    QALStatus pre_process(const PacketData& in, PacketData& work) override;
    // Off: 0. On: the network; 16 when it fails.
    QALStatus process(PacketData& work) override;
    // Off: 0, nothing written. On: the first-maximum class and its value; 16 for a misshapen output.
    QALStatus post_process(const PacketData& work, PacketData& out) override;

    // Appends the non-empty lines of a class-name file; 0, or -1 when it cannot be opened.
    // The stage's configuration names no such file, so it is never called by the stage itself.
    virtual int read_table_dict(std::string path);

    bool is_enabled() const { return enabled; }
    int get_cls_id() const { return cls_id; }
    float get_score() const { return score; }

private:
    CanvasClassifierKeys keys;
    CanvasParam canvas_param;
    std::vector<std::string> class_names;
    bool enabled = false;
    int cls_id = 0;
    float score = 0.0f;
    StageTensors tensors{1};
};

}  // namespace qal_lunvek
