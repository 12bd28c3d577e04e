#include "abilities/platecolor/platecolor_ability.h"

#include "core/abstract_ability/stage_init.h"

namespace qal_lunvek {

const char* const kPlatecolorAbilityName = "platecolor";
const char* const kPlatecolorAbilityClassName = "PlatecolorAbility";

PlatecolorAbility::PlatecolorAbility() : AbstractAbility(kPlatecolorAbilityName) {}

QALStatus PlatecolorAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    StageInitSpec spec;
    spec.switch_key = nullptr;
    spec.reads_switch_block = false;
    spec.entry_suffix = "_vertical_slice_line_classify";
    StageInitResult stage;
    QALStatus status = begin_stage_init(name, dir, params, spec, config, stage);
    enabled = stage.enabled;
    if (status != QAL_OK || !enabled) return status;
    return finish_init(dir, params);
}

QALStatus PlatecolorAbility::pre_process(const PacketData&, PacketData&) { return QAL_OK; }

QALStatus PlatecolorAbility::process(PacketData&) { return QAL_OK; }

QALStatus PlatecolorAbility::post_process(const PacketData&, PacketData&) { return QAL_OK; }

}  // namespace qal_lunvek
