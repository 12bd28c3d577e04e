#pragma once

#include <map>
#include <string>

#include "abilities/linedetect/finance_recg_table.h"
#include "abilities/ocr_public/east_detector_config.h"
#include "abilities/ocr_public/east_stage_buffers.h"
#include "core/abstract_ability/abstract_ability.h"

namespace qal_lunvek {

extern const char* const kLinedetectAbilityName;

// The "linedetect" stage: finds every text field of the upright main-object crop with a dense
// quadrilateral detector and labels it with a 1-based class key of its field class table.
// Always on.
//   pre_process:  "direct_output_img" -> work "linedetect_input" (the network input: the RGB
//                 canvas of the mean colour, mean subtracted, planar), "linedetect_scale".
//                 -1300 for an empty or unusable image or a resized side below 1; -1101 with
//                 is_color off.
//   process:      the network (input v - mean per plane, no division); 16 when it fails.
//   post_process: out "linedetect_result" (sorted by score, highest first; possibly empty) and
//                 "finance_recg_table" (a copy of the table); 16 for a misshapen network output.
class LinedetectAbility : public AbstractAbility {
public:
    LinedetectAbility();
    ~LinedetectAbility() override = default;

    // 0; -1101 for a bad configuration (no or empty "class_name_list", a class list that cannot
    // be read or parsed, no parameter entry, a wrong type, pool_count outside 0..30, a target size
    // below, above or not a multiple of the stride, non-finite means); the base status otherwise.
    QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params) override;
    QALStatus pre_process(const PacketData& in, PacketData& work) override;
    QALStatus process(PacketData& work) override;
    QALStatus post_process(const PacketData& work, PacketData& out) override;

    // Table readers from plain line files (see finance_recg_table_builder.h); not used by the
    // plate pipeline. read_class_tables_dict returns 0; the other two 0, or -1 for an empty path.
    int read_class_tables_dict(const std::string& names_path, const std::string& tables_path);
    int read_field_dict(const std::string& path);
    int read_city_dict(const std::string& path);

    const finance_recg_table& get_table() const { return table; }

private:
    static EastDetectorConfig default_config();

    EastDetectorConfig detector = default_config();
    finance_recg_table table;
    EastStageBuffers buffers{"linedetect"};
};

}  // namespace qal_lunvek
