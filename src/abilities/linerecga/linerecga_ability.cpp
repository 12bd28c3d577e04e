#include "abilities/linerecga/linerecga_ability.h"

#include "core/abstract_ability/stage_init.h"

namespace qal_lunvek {

const char* const kLinerecgaAbilityName = "linerecga";
const char* const kLinerecgaAbilityClassName = "LinerecgaAbility";

LinerecgaAbility::LinerecgaAbility() : AbstractAbility(kLinerecgaAbilityName) {}

QALStatus LinerecgaAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    StageInitSpec spec;
    spec.switch_key = nullptr;
    spec.reads_switch_block = false;
    spec.entry_suffix = "_vertical_line_recg_C";
    spec.entry_absent_means_off = true;
    StageInitResult stage;
    QALStatus status = begin_stage_init(name, dir, params, spec, config, stage);
    enabled = stage.enabled;
    if (status != QAL_OK || !enabled) return status;
    return finish_init(dir, params);
}

QALStatus LinerecgaAbility::pre_process(const PacketData&, PacketData&) { return QAL_OK; }

QALStatus LinerecgaAbility::process(PacketData&) { return QAL_OK; }

QALStatus LinerecgaAbility::post_process(const PacketData&, PacketData&) { return QAL_OK; }

}  // namespace qal_lunvek
