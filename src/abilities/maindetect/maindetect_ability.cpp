#include "abilities/maindetect/maindetect_ability.h"

#include "core/abstract_ability/stage_init.h"

namespace qal_lunvek {

const char* const kMaindetectAbilityName = "maindetect";
const char* const kMaindetectAbilityClassName = "MaindetectAbility";

MaindetectAbility::MaindetectAbility() : AbstractAbility(kMaindetectAbilityName) {}

QALStatus MaindetectAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    StageInitSpec spec;
    spec.switch_key = "main_detect_tag";
    spec.entry_suffix = "_vertical_main_detect";
    StageInitResult stage;
    QALStatus status = begin_stage_init(name, dir, params, spec, config, stage);
    enabled = stage.enabled;
    if (status != QAL_OK || !enabled) return status;
    return finish_init(dir, params, false);
}

QALStatus MaindetectAbility::pre_process(const PacketData&, PacketData&) { return QAL_OK; }

QALStatus MaindetectAbility::process(PacketData&) { return QAL_OK; }

QALStatus MaindetectAbility::post_process(const PacketData&, PacketData&) { return QAL_OK; }

}  // namespace qal_lunvek
