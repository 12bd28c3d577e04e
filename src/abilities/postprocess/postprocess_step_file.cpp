/*
 * Turns the "func" object of a parsed cJSON block into a list of steps, one per named member.
 * read_postprocess_steps walks the members and gives each a fresh parameter set, which the two
 * helpers fill key by key. A helper leaves its container empty when the key is absent or of the
 * wrong type, so a partly configured step still counts. Names and values are copied into
 * std::string, so the steps outlive the cJSON tree.
 */
#include "abilities/postprocess/postprocess_step_file.h"

#include <iostream>

namespace qal_lunvek {

const char* const kPostprocessStepSuffix = "_vertical_line_template_process";

namespace {

void read_string_array(const cJSON* step, const char* key, const std::string& rule, std::vector<std::string>& out) {
    const cJSON* array = cJSON_GetObjectItem(step, key);
    if (array == nullptr || !cJSON_IsArray(array)) return;
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, array) {
        // A skipped element leaves no gap, so later ones move up: ["a", 1, "b"] gives {"a", "b"}.
        if (cJSON_IsString(element) && element->valuestring != nullptr) out.emplace_back(element->valuestring);
        else std::cout << "step " << rule << ": an element of \"" << key << "\" is not a string, skipped" << std::endl;
    }
}

void read_conf_file(const cJSON* step, const std::string& rule, std::unordered_map<std::string, std::string>& out) {
    const cJSON* object = cJSON_GetObjectItem(step, "conf_file");
    if (object == nullptr || !cJSON_IsObject(object)) return;
    const cJSON* member = nullptr;
    cJSON_ArrayForEach(member, object) {
        if (member->string == nullptr) continue;
        if (!cJSON_IsString(member) || member->valuestring == nullptr) {
            std::cout << "step " << rule << ": option " << member->string << " is not a string, skipped" << std::endl;
            continue;
        }
        out.emplace(member->string, member->valuestring);  // the first of two equal keys counts
    }
}

}  // namespace

size_t read_postprocess_steps(const cJSON* process_block, std::vector<postprocess_step>& steps) {
    if (process_block == nullptr || !cJSON_IsObject(process_block)) return 0;
    const cJSON* func = cJSON_GetObjectItem(process_block, "func");
    if (func == nullptr || !cJSON_IsObject(func)) return 0;
    std::cout << "func: " << std::endl;
    size_t added = 0;
    const cJSON* member = nullptr;
    cJSON_ArrayForEach(member, func) {
        if (member->string == nullptr) continue;
        const std::string rule = member->string;
        std::cout << "item: " << rule << " " << std::endl;
        postprocess_step_params params;
        // A member that is not an object still becomes a step, with all four containers empty.
        if (cJSON_IsObject(member)) {
            read_string_array(member, "input", rule, params.input);
            read_string_array(member, "output", rule, params.output);
            read_string_array(member, "conf_key", rule, params.conf_key);
            read_conf_file(member, rule, params.conf_file);
        }
        // Each step gets a map of its own, so two members with the same rule name stay two
        // separate steps instead of collapsing into one.
        steps.push_back(postprocess_step{{rule, std::move(params)}});
        ++added;
    }
    return added;
}

}  // namespace qal_lunvek
