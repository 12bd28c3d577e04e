#include "abilities/quality/quality_ability.h"

#include "core/abstract_ability/stage_init.h"

namespace qal_lunvek {

const char* const kQualityAbilityName = "quality";
const char* const kQualityAbilityClassName = "QualityAbility";

QualityAbility::QualityAbility() : AbstractAbility(kQualityAbilityName) {}

QALStatus QualityAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    StageInitSpec spec;
    spec.switch_key = "vertical_quality_tag";
    spec.prints_close = true;
    spec.entry_suffix = "_vertical_quality";
    StageInitResult stage;
    QALStatus status = begin_stage_init(name, dir, params, spec, config, stage);
    enabled = stage.enabled;
    if (status != QAL_OK || !enabled) return status;
    return finish_init(dir, params);
}

QALStatus QualityAbility::pre_process(const PacketData&, PacketData&) { return QAL_OK; }

QALStatus QualityAbility::process(PacketData&) { return QAL_OK; }

QALStatus QualityAbility::post_process(const PacketData&, PacketData&) { return QAL_OK; }

}  // namespace qal_lunvek
