#pragma once

#include <string>
#include <vector>

#include "abilities/classify_public/classify_param.h"
#include "core/abstract_ability/abstract_ability.h"
#include "core/abstract_ability/network_step.h"

namespace qal_lunvek {

extern const char* const kMainclassifyAbilityName;

// The "mainclassify" stage: a pre-filter that classifies the main-object crop
// ("maindetect_output_img") and rejects frames of a class other than "query_card_type". It works
// only on requests carrying "is_pre_filtering" true, and only when switched on at init.
//   pre_process:  work "mainclassify_pre_image"; -1300 when the crop is empty or the
//                 preprocessing chain fails.
//   process:      the network; 16 when it fails, -1300 for an unusable preprocessed image.
//   post_process: out "main_classify_cls_id", "main_classify_score"; -1788 when the class is
//                 not the expected one (after storing both), 16 for a misshapen output.
class MainclassifyAbility : public AbstractAbility {
public:
    MainclassifyAbility();
    ~MainclassifyAbility() override = default;

    // 0; -1101 for a bad configuration (no entry, "table_dict_path" missing or empty, a wrong
    // type, sizes the chain cannot use); -1 when the class-name file cannot be read; the base
    // status when the model cannot be loaded.
    QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params) override;
    QALStatus pre_process(const PacketData& in, PacketData& work) override;
    QALStatus process(PacketData& work) override;
    QALStatus post_process(const PacketData& work, PacketData& out) override;
    // Appends the file's non-empty lines to `class_names`; 0, or -1 when it cannot be opened.
    virtual int read_table_dict(std::string path);

    bool is_enabled() const { return enabled; }
    const std::vector<std::string>& get_class_names() const { return class_names; }

private:
    classify::ClassifyParam classify_param;
    std::vector<std::string> class_names;
    bool enabled = false;
    bool active = false;
    int query_card_type = -1;
    int cls_id = 0;
    float score = 0.0f;
    StageTensors tensors{1};
};

}  // namespace qal_lunvek
