/*
 * Runs the init steps that canvas-based stages share and hands back two results, the stage's
 * switch and its canvas settings. The base step comes first and finds the parameter block, which
 * is then read and checked. The caller's settings change only when each step has succeeded.
 */
#include "abilities/classify_public/canvas_stage_config.h"

#include "core/abstract_ability/init_param_reader.h"

namespace qal_lunvek {

QALStatus read_canvas_stage_config(const std::string& ability, const std::string& dir,
                                   const std::map<std::string, std::string>& params, const StageInitSpec& spec,
                                   CanvasParam& param, bool& enabled) {
    AbilityJsonConfig config;
    StageInitResult stage;
    QALStatus status = begin_stage_init(ability, dir, params, spec, config, stage);
    // Set before the status test, so the caller gets the switch state even on failure.
    enabled = stage.enabled;
    if (status != QAL_OK || !enabled) return status;
    // Read into a copy: a value init refuses never reaches the stage.
    InitParamReader reader(ability);
    // Starts from the caller's values, which act as defaults.
    CanvasParam checked = param;
    read_canvas_param(reader, stage.parameter_block, checked);
    if (reader.status() != QAL_OK) return reader.status();
    status = check_canvas_param(ability, checked);
    if (status == QAL_OK) param = checked;
    return status;
}

}  // namespace qal_lunvek
