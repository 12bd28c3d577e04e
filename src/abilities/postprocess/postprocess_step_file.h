#pragma once

// The post-processing steps of a document type: under "hook_map", the member
// <object_type>"_vertical_line_template_process", whose "func" object lists one step per member
// (the rule name) in file order. Fixed keys are found whatever their letter case.

#include <cjson/cJSON.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace qal_lunvek {

// One configured step.
struct postprocess_step_params {
    std::vector<std::string> input;                          // fields the rule reads
    std::vector<std::string> output;                         // fields the rule writes
    std::unordered_map<std::string, std::string> conf_file;  // option key -> file name or literal
    std::vector<std::string> conf_key;                       // option keys the rule looks up
};

// One step: exactly one entry, rule name -> its parameters.
using postprocess_step = std::unordered_map<std::string, postprocess_step_params>;

// The suffix of the steps' member of "hook_map".
extern const char* const kPostprocessStepSuffix;

// Appends the steps of `process_block` (the member named by the suffix) to `steps`, in file order.
// A null block or one without a "func" object adds nothing. Array elements and option values that
// are not strings are skipped with a message. Returns the number of steps added.
size_t read_postprocess_steps(const cJSON* process_block, std::vector<postprocess_step>& steps);

}  // namespace qal_lunvek
