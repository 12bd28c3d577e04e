#include "abilities/mainclassify/mainclassify_ability.h"

#include "core/abstract_ability/stage_init.h"

namespace qal_lunvek {

const char* const kMainclassifyAbilityName = "mainclassify";
const char* const kMainclassifyAbilityClassName = "MainclassifyAbility";

MainclassifyAbility::MainclassifyAbility() : AbstractAbility(kMainclassifyAbilityName) {}

QALStatus MainclassifyAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    StageInitSpec spec;
    spec.switch_key = "main_classify_tag";
    spec.entry_suffix = "_vertical_main_classify";
    StageInitResult stage;
    QALStatus status = begin_stage_init(name, dir, params, spec, config, stage);
    enabled = stage.enabled;
    if (status != QAL_OK || !enabled) return status;
    return finish_init(dir, params);
}

QALStatus MainclassifyAbility::pre_process(const PacketData&, PacketData&) { return QAL_OK; }

QALStatus MainclassifyAbility::process(PacketData&) { return QAL_OK; }

QALStatus MainclassifyAbility::post_process(const PacketData&, PacketData&) { return QAL_OK; }

}  // namespace qal_lunvek
