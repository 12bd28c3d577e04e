/*
 * Loads a stage's configuration, decides whether the stage is on and finds its parameter block.
 * The block pointers in the result belong to `config`, which the caller must keep alive while
 * using them.
 */
#include "core/abstract_ability/stage_init.h"

#include <iostream>

namespace qal_lunvek {

QALStatus begin_stage_init(const std::string& ability, const std::string& dir,
                           const std::map<std::string, std::string>& params, const StageInitSpec& spec,
                           AbilityJsonConfig& config, StageInitResult& result) {
    result = StageInitResult();
    QALStatus status = config.load(ability, dir, params);
    if (status != QAL_OK) return status;

    // Without a switch key the stage starts enabled; with one it starts disabled and only the
    // value read below can turn it on.
    result.enabled = spec.switch_key == nullptr;
    if (spec.reads_switch_block) {
        result.switch_block = config.switch_block();
        if (result.switch_block == nullptr) return QAL_ABILITY_CONFIG_INVALID;
        if (spec.switch_key != nullptr) {
            status = json_read_switch(ability, result.switch_block, spec.switch_key, result.enabled);
            if (status != QAL_OK) return status;
        }
    }
    if (!result.enabled) {
        if (spec.prints_close) std::cout << spec.switch_key << " close!" << std::endl;
        // Leaving here means that a disabled stage needs no valid parameter entry; parameter_block
        // stays null.
        return QAL_OK;
    }
    if (spec.entry_suffix == nullptr) return QAL_OK;
    result.parameter_block = config.parameter_block(spec.entry_suffix);
    return result.parameter_block == nullptr ? QAL_ABILITY_CONFIG_INVALID : QAL_OK;
}

}  // namespace qal_lunvek
