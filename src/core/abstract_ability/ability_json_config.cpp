/*
 * Loads a stage's JSON configuration and reads typed values from it. load must succeed first; the
 * lookups then join the stored object type to a suffix to form a member name and return pointers
 * into the owned tree, which die with the object or at the next load. The free functions read
 * single members: an absent one keeps the caller's value, so callers set defaults beforehand and
 * need to check only the returned status.
 */
#include "core/abstract_ability/ability_json_config.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <vector>

#include "core/logger/tav_logger.h"
#include "core/utils/bounded_file_reader.h"
#include "core/utils/config_secrets.h"

namespace qal_lunvek {

AbilityJsonConfig::~AbilityJsonConfig() {
    if (root_ != nullptr) cJSON_Delete(root_);
}

QALStatus AbilityJsonConfig::load(const std::string& ability, const std::string& dir,
                                  const std::map<std::string, std::string>& params) {
    ability_ = ability;
    // The old tree goes first, so pointers from an earlier load become invalid even if this load
    // fails.
    if (root_ != nullptr) {
        cJSON_Delete(root_);
        root_ = nullptr;
    }
    std::string json_path;
    auto it = params.find("object_type");
    if (it != params.end()) {
        object_type_ = it->second;
        std::cout << "object_type: " << object_type_ << std::endl;
    }
    it = params.find("json_path");
    if (it != params.end()) {
        json_path = it->second;
        std::cout << "json_path: " << json_path << std::endl;
    }
    const std::string path = dir + "/" + json_path;
    std::string text;
    const FileReadResult read = read_bounded_file(path, text, kMaxAbilityJsonBytes);
    // A file that cannot be opened returns before the size line is printed; other read failures
    // print a size of -1 and then return.
    if (read == FileReadResult::cannot_open) {
        TAV_ERROR("[{}] Init ability failed, cannot open json config \"{}\"", ability, path);
        return QAL_ABILITY_CONFIG_INVALID;
    }
    std::cout << "file size :" << (read == FileReadResult::ok ? static_cast<long>(text.size()) : -1L) << std::endl;
    if (read != FileReadResult::ok) {
        TAV_ERROR("[{}] Init ability failed, json config \"{}\" unreadable or larger than {} bytes", ability, path,
                  kMaxAbilityJsonBytes);
        return QAL_ABILITY_CONFIG_INVALID;
    }
    const size_t got = text.size();
    root_ = cJSON_ParseWithLength(text.c_str(), got);
    // Valid JSON whose top level is an array or a plain value is refused too. The tree is freed
    // and root_ reset, so lookups after a failed load find nothing.
    if (root_ == nullptr || !cJSON_IsObject(root_)) {
        TAV_ERROR("[{}] Init ability failed, json config \"{}\" does not parse as an object", ability, path);
        if (root_ != nullptr) {
            cJSON_Delete(root_);
            root_ = nullptr;
        }
        return QAL_ABILITY_CONFIG_INVALID;
    }
    return QAL_OK;
}

// With object type "car" and suffix "_vertical_preprocess" the key is "car_vertical_preprocess".
// The member may have any JSON type, so callers must check it before reading into it.
const cJSON* AbilityJsonConfig::hook_member(const std::string& suffix) const {
    const cJSON* hook = cJSON_GetObjectItem(root_, "hook_map");
    if (hook == nullptr || !cJSON_IsObject(hook)) return nullptr;
    const cJSON* member = cJSON_GetObjectItem(hook, (object_type_ + suffix).c_str());
    return member;
}

// Stricter than hook_member: a member that exists but is not an object also gives the error
// message and null.
const cJSON* AbilityJsonConfig::switch_block() const {
    const cJSON* block = hook_member("_vertical_preprocess");
    if (block == nullptr || !cJSON_IsObject(block)) {
        TAV_ERROR("[{}] Init ability failed, no switch block \"hook_map\" -> \"{}_vertical_preprocess\"", ability_,
                  object_type_);
        return nullptr;
    }
    return block;
}

const cJSON* AbilityJsonConfig::ipt_entry(const std::string& suffix) const {
    const cJSON* ipt = cJSON_GetObjectItem(root_, "ipt_map");
    if (ipt == nullptr || !cJSON_IsObject(ipt)) return nullptr;
    return cJSON_GetObjectItem(ipt, (object_type_ + suffix).c_str());
}

const cJSON* AbilityJsonConfig::parameter_block(const std::string& suffix) const {
    const cJSON* entry = ipt_entry(suffix);
    // For an entry [{A}, {B}] the result is {A}; later elements are ignored. An empty array has no
    // item 0 and ends in the null return below.
    if (entry == nullptr || !cJSON_IsArray(entry)) return nullptr;
    const cJSON* first = cJSON_GetArrayItem(entry, 0);
    if (first == nullptr || !cJSON_IsObject(first)) return nullptr;
    return first;
}

bool json_has(const cJSON* object, const char* key) {
    return object != nullptr && cJSON_GetObjectItem(object, key) != nullptr;
}

namespace {

// Returns the failure status itself, so a reader can log and leave in one statement.
QALStatus wrong_type(const std::string& ability, const char* key, const char* wanted) {
    TAV_ERROR("[{}] Init ability failed, \"{}\" must be {}", ability, key, wanted);
    return QAL_ABILITY_CONFIG_INVALID;
}

}  // namespace

int json_integer_view(const cJSON* item) {
    if (item == nullptr) return 0;
    if (cJSON_IsNumber(item)) {
        // Truncation toward zero, saturated, with NaN as 0, as cJSON's own integer view does.
        const double d = item->valuedouble;
        // NaN must be tested first: both range comparisons are false for it, and casting it to int
        // is undefined. Past the checks, 2.9 gives 2, -2.9 gives -2, and 3e9 has already been cut
        // to 2147483647.
        if (std::isnan(d)) return 0;
        if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
        if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
        return static_cast<int>(d);
    }
    return cJSON_IsTrue(item) ? 1 : 0;
}

QALStatus json_read_int(const std::string& ability, const cJSON* object, const char* key, int& value) {
    const cJSON* item = object ? cJSON_GetObjectItem(object, key) : nullptr;
    if (item == nullptr) return QAL_OK;
    // The type check comes before the integer view because that view would silently turn a string
    // or an array into 0.
    if (!cJSON_IsNumber(item) && !cJSON_IsBool(item) && !cJSON_IsNull(item)) return wrong_type(ability, key, "a number");
    value = json_integer_view(item);
    return QAL_OK;
}

QALStatus json_read_switch(const std::string& ability, const cJSON* object, const char* key, bool& value) {
    // Starting from the current value makes an absent member a no-op: true goes in as 1,
    // json_read_int leaves it alone, and it comes back as true.
    int number = value ? 1 : 0;
    const QALStatus status = json_read_int(ability, object, key, number);
    if (status == QAL_OK) value = number != 0;
    return status;
}

QALStatus json_read_float(const std::string& ability, const cJSON* object, const char* key, float& value) {
    const cJSON* item = object ? cJSON_GetObjectItem(object, key) : nullptr;
    if (item == nullptr) return QAL_OK;
    if (cJSON_IsNumber(item)) { value = static_cast<float>(item->valuedouble); return QAL_OK; }
    // Booleans and null are mapped by hand so that true gives 1 and false or null gives 0,
    // matching json_read_int. Unlike there, fractions are kept.
    if (cJSON_IsTrue(item)) { value = 1.0f; return QAL_OK; }
    if (cJSON_IsFalse(item) || cJSON_IsNull(item)) { value = 0.0f; return QAL_OK; }
    return wrong_type(ability, key, "a number");
}

QALStatus json_read_string(const std::string& ability, const cJSON* object, const char* key, std::string& value) {
    const cJSON* item = object ? cJSON_GetObjectItem(object, key) : nullptr;
    if (item == nullptr) return QAL_OK;
    if (!cJSON_IsString(item) || item->valuestring == nullptr) return wrong_type(ability, key, "a string");
    value = item->valuestring;
    return QAL_OK;
}

QALStatus read_table_file_name(const std::string& ability, const cJSON* block, const char* key,
                               TableFileMessageNumbers numbers, std::string& file) {
    // Absence is tested here because json_read_string treats a missing member as success.
    if (!json_has(block, key)) {
        std::cout << "table_dict_path error " << numbers.missing << std::endl;
        return QAL_ABILITY_CONFIG_INVALID;
    }
    // Clearing first means a value of the wrong type cannot leave an earlier file name in the
    // output.
    file.clear();
    if (json_read_string(ability, block, key, file) != QAL_OK) return QAL_ABILITY_CONFIG_INVALID;
    if (file.empty()) {
        std::cout << "step err line " << numbers.empty << std::endl;
        return QAL_ABILITY_CONFIG_INVALID;
    }
    return QAL_OK;
}

void print_init_param(const std::string& key, const std::string& value) {
    std::cout << "init param: " << key << " = " << value << std::endl;
}

void log_init_params(const std::string& ability, const std::map<std::string, std::string>& params) {
    // The map iterates in key order, so the lines come out sorted by key, not in the order the
    // pairs were added.
    for (const auto& entry : params)
        TAV_ERROR("[{}] {} : {}", ability, entry.first, loggable_config_value(entry.first, entry.second));
}

}  // namespace qal_lunvek
