/*
 * Loads a model at init when the parameter entry is present, while the three packet steps return
 * QAL_OK without touching their arguments.
 */
#include "abilities/linerecgc/linerecgc_ability.h"

#include "core/abstract_ability/ability_json_config.h"

namespace qal_lunvek {

const char* const kLinerecgcAbilityName = "linerecgc";
const char* const kLinerecgcAbilityClassName = "LinerecgcAbility";

LinerecgcAbility::LinerecgcAbility() : AbstractAbility(kLinerecgcAbilityName) {}

QALStatus LinerecgcAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    const QALStatus status = config.load(name, dir, params);
    if (status != QAL_OK) return status;
    // The flag is set here and never cleared, so it outlasts a later init whose configuration
    // lacks the entry. An unreadable configuration still fails before this point.
    if (config.ipt_entry("_vertical_line_recg_D") != nullptr) enabled = 1;
    // Once found, the model is loaded again by later inits even without the entry.
    if (enabled == 0) return QAL_OK;
    return finish_init(dir, params);
}

QALStatus LinerecgcAbility::pre_process(const PacketData&, PacketData&) { return QAL_OK; }

QALStatus LinerecgcAbility::process(PacketData&) { return QAL_OK; }

QALStatus LinerecgcAbility::post_process(const PacketData&, PacketData&) { return QAL_OK; }

}  // namespace qal_lunvek
