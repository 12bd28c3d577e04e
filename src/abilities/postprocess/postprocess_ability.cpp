#include "abilities/postprocess/postprocess_ability.h"

#include <vector>

#include "core/abstract_ability/ability_json_config.h"
#include "core/records/ocr_result.h"

namespace qal_lunvek {

const char* const kPostprocessAbilityName = "postprocess";
const char* const kPostprocessAbilityClassName = "PostprocessAbility";

PostprocessAbility::PostprocessAbility() : AbstractAbility(kPostprocessAbilityName) {}

QALStatus PostprocessAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    return config.load(name, dir, params);
}

QALStatus PostprocessAbility::pre_process(const PacketData&, PacketData&) { return QAL_OK; }

QALStatus PostprocessAbility::process(PacketData&) { return QAL_OK; }

QALStatus PostprocessAbility::post_process(const PacketData& work, PacketData& out) {
    const general_vertical_kv_ret final_result =
        work.get_element<general_vertical_kv_ret>("final_result", general_vertical_kv_ret());
    out.set_element<std::vector<general_vertical_kv_ret>>("ZazavezazResponsePlate", {final_result});
    return QAL_OK;
}

}  // namespace qal_lunvek
