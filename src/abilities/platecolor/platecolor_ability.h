#pragma once

#include <string>
#include <vector>

#include "abilities/classify_public/classify_param.h"
#include "abilities/linedetect/finance_recg_table.h"
#include "core/abstract_ability/abstract_ability.h"
#include "core/abstract_ability/network_step.h"

namespace qal_lunvek {

extern const char* const kPlatecolorAbilityName;

// The "platecolor" stage: cuts every detected field out of "direct_output_img" with its class
// margins, keeps the cut as the field's slice image (the crop every recogniser reads) and
// classifies its colour into the attribute named by "classify_name". Always on.
//   pre_process:  copies "finance_recg_table", "linedetect_result" and "direct_output_img".
//   process:      one network run per field; fields outside the class table or with an empty
//                 crop are left out. -1300 when the preprocessing chain fails, 16 when the
//                 network fails or its output is not one row of class values.
//   post_process: out "linedetect_result" = the annotated fields.
class PlatecolorAbility : public AbstractAbility {
public:
    PlatecolorAbility();
    ~PlatecolorAbility() override = default;

    // 0; -1101 for a bad configuration (no entry, "table_dict_path" missing or empty, a wrong
    // type, sizes the chain cannot use); -1 when the class-name file cannot be read; the base
    // status when the model cannot be loaded.
    QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params) override;
    QALStatus pre_process(const PacketData& in, PacketData& work) override;
    QALStatus process(PacketData& work) override;
    QALStatus post_process(const PacketData& work, PacketData& out) override;
    // Appends the file's non-empty lines to `class_names`; 0, or -1 when it cannot be opened.
    virtual int read_table_dict(std::string path);

    const std::vector<std::string>& get_class_names() const { return class_names; }
    const std::string& get_classify_name() const { return classify_name; }

private:
    // Colour of one crop into `name` / `score`; 0, -1300 or 16 as for process.
    QALStatus classify_crop(const cv::Mat& crop, std::string& colour, float& colour_score);

    classify::ClassifyParam classify_param;
    std::vector<std::string> class_names;
    int cls_id = 0;
    float score = 0.0f;
    std::string classify_name = "unknown";
    finance_recg_table recg_table;
    StageTensors tensors{1};
};

}  // namespace qal_lunvek
