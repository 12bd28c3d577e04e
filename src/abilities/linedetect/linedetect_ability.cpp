#include "abilities/linedetect/linedetect_ability.h"

#include "core/abstract_ability/stage_init.h"

namespace qal_lunvek {

const char* const kLinedetectAbilityName = "linedetect";
const char* const kLinedetectAbilityClassName = "LinedetectAbility";

LinedetectAbility::LinedetectAbility() : AbstractAbility(kLinedetectAbilityName) {}

QALStatus LinedetectAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    StageInitSpec spec;
    spec.switch_key = nullptr;
    spec.entry_suffix = "_vertical_line_detect";
    StageInitResult stage;
    QALStatus status = begin_stage_init(name, dir, params, spec, config, stage);
    enabled = stage.enabled;
    if (status != QAL_OK || !enabled) return status;
    return finish_init(dir, params);
}

QALStatus LinedetectAbility::pre_process(const PacketData&, PacketData&) { return QAL_OK; }

QALStatus LinedetectAbility::process(PacketData&) { return QAL_OK; }

QALStatus LinedetectAbility::post_process(const PacketData&, PacketData&) { return QAL_OK; }

}  // namespace qal_lunvek
