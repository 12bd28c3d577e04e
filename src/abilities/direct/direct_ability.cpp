#include "abilities/direct/direct_ability.h"

#include "core/abstract_ability/stage_init.h"

namespace qal_lunvek {

const char* const kDirectAbilityName = "direct";
const char* const kDirectAbilityClassName = "DirectAbility";

DirectAbility::DirectAbility() : AbstractAbility(kDirectAbilityName) {}

QALStatus DirectAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    StageInitSpec spec;
    spec.switch_key = "vertical_direct_tag";
    spec.entry_suffix = "_vertical_direct";
    StageInitResult stage;
    QALStatus status = begin_stage_init(name, dir, params, spec, config, stage);
    enabled = stage.enabled;
    if (status != QAL_OK || !enabled) return status;
    return finish_init(dir, params);
}

QALStatus DirectAbility::pre_process(const PacketData&, PacketData&) { return QAL_OK; }

QALStatus DirectAbility::process(PacketData&) { return QAL_OK; }

QALStatus DirectAbility::post_process(const PacketData&, PacketData&) { return QAL_OK; }

}  // namespace qal_lunvek
