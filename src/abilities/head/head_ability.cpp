/*
 * Reads a switch at init and, when it is on, hands over to the base init; the three request steps
 * succeed without touching their packets. A stage that is off returns before the base init.
 */
#include "abilities/head/head_ability.h"

#include "core/abstract_ability/stage_init.h"

namespace qal_lunvek {

const char* const kHeadAbilityName = "head";
const char* const kHeadAbilityClassName = "HeadAbility";

HeadAbility::HeadAbility() : AbstractAbility(kHeadAbilityName) {}

QALStatus HeadAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    StageInitSpec spec;
    spec.switch_key = "vertical_head_detect_tag";
    spec.prints_close = true;
    StageInitResult stage;
    QALStatus status = begin_stage_init(name, dir, params, spec, config, stage);
    // Copied before the status test, so is_enabled() reflects this init even when it fails.
    enabled = stage.enabled;
    if (status != QAL_OK || !enabled) return status;
    return finish_init(dir, params);
}

QALStatus HeadAbility::pre_process(const PacketData&, PacketData&) { return QAL_OK; }

QALStatus HeadAbility::process(PacketData&) { return QAL_OK; }

QALStatus HeadAbility::post_process(const PacketData&, PacketData&) { return QAL_OK; }

}  // namespace qal_lunvek
