#pragma once

// The first steps of every stage's init: read the JSON configuration, the stage's switch and
// its parameter block. The stage then reads its own parameters and checks, and finishes with
// AbstractAbility::finish_init.

#include <map>
#include <string>

#include "core/abstract_ability/ability_json_config.h"

namespace qal_lunvek {

struct StageInitSpec {
    const char* switch_key = nullptr;     // member of the switch block; null: always on
    bool prints_close = false;            // off prints "<switch_key> close!"
    bool reads_switch_block = true;       // false: "hook_map" is not read at all
    const char* entry_suffix = nullptr;   // "ipt_map" entry P + suffix; null: none read
};

struct StageInitResult {
    bool enabled = false;
    const cJSON* switch_block = nullptr;     // valid while the config lives
    const cJSON* parameter_block = nullptr;  // valid while the config lives
};

// Returns 0 with `result` filled (`enabled` false means: return 0 from init now), or -1101.
// An absent or malformed entry gives -1101 silently.
QALStatus begin_stage_init(const std::string& ability, const std::string& dir,
                           const std::map<std::string, std::string>& params, const StageInitSpec& spec,
                           AbilityJsonConfig& config, StageInitResult& result);

}  // namespace qal_lunvek
