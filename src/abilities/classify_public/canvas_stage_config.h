#pragma once

// The init steps shared by the stages that classify on the orientation canvas (orientation,
// quality, risk): the JSON configuration, the stage's switch and parameter entry, the canvas
// groups with their echo lines, and their checks. The stage finishes with the base init.

#include <map>
#include <string>

#include "abilities/classify_public/canvas_preprocess.h"
#include "core/abstract_ability/stage_init.h"

namespace qal_lunvek {

// 0 with `enabled` set (false: the stage is off and init returns 0 at once); -1101 for an
// unreadable configuration, a missing entry, a wrong type or values the checks refuse.
QALStatus read_canvas_stage_config(const std::string& ability, const std::string& dir,
                                   const std::map<std::string, std::string>& params, const StageInitSpec& spec,
                                   CanvasParam& param, bool& enabled);

}  // namespace qal_lunvek
