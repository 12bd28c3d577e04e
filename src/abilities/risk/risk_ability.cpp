#include "abilities/risk/risk_ability.h"

#include "core/abstract_ability/stage_init.h"

namespace qal_lunvek {

const char* const kRiskAbilityName = "risk";
const char* const kRiskAbilityClassName = "RiskAbility";

RiskAbility::RiskAbility() : AbstractAbility(kRiskAbilityName) {}

QALStatus RiskAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    StageInitSpec spec;
    spec.switch_key = "vertical_risk_detect_tag";
    spec.prints_close = true;
    spec.entry_suffix = "_vertical_risk_detect";
    StageInitResult stage;
    QALStatus status = begin_stage_init(name, dir, params, spec, config, stage);
    enabled = stage.enabled;
    if (status != QAL_OK || !enabled) return status;
    return finish_init(dir, params);
}

QALStatus RiskAbility::pre_process(const PacketData&, PacketData&) { return QAL_OK; }

QALStatus RiskAbility::process(PacketData&) { return QAL_OK; }

QALStatus RiskAbility::post_process(const PacketData&, PacketData&) { return QAL_OK; }

}  // namespace qal_lunvek
