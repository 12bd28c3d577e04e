#pragma once

// The document type's JSON configuration as every stage reads it during init: switch blocks
// under "hook_map", parameter blocks under "ipt_map". Lookups ignore letter case (first match in
// document order). Numbers are read through cJSON's integer and double views.

#include <cjson/cJSON.h>

#include <map>
#include <string>

#include "core/utils/bounded_file_reader.h"
#include "interface/qal_status.h"

namespace qal_lunvek {

// Upper bound on a configuration file; larger files are refused rather than cut.
constexpr long kMaxAbilityJsonBytes = static_cast<long>(kMaxResourceFileBytes);

class AbilityJsonConfig {
public:
    AbilityJsonConfig() = default;
    ~AbilityJsonConfig();
    AbilityJsonConfig(const AbilityJsonConfig&) = delete;
    AbilityJsonConfig& operator=(const AbilityJsonConfig&) = delete;

    // Reads "object_type" and "json_path" from `params` (printing "object_type: P" and
    // "json_path: J"), then reads dir/J whole and parses it.
    // 0; -1101 with an error message when the file cannot be opened or read, is too large, or
    // does not parse as a JSON object. `ability` names the stage in messages.
    QALStatus load(const std::string& ability, const std::string& dir, const std::map<std::string, std::string>& params);

    const std::string& object_type() const { return object_type_; }
    const cJSON* root() const { return root_; }

    // "hook_map" -> P + "_vertical_preprocess"; null (with an error message) when either is absent.
    const cJSON* switch_block() const;
    // "hook_map" -> P + suffix, as the post-processing stage reads its steps; null when absent.
    const cJSON* hook_member(const std::string& suffix) const;
    // "ipt_map" -> P + suffix whatever its content; null when either is absent.
    const cJSON* ipt_entry(const std::string& suffix) const;
    // First element of "ipt_map" -> P + suffix when it is a non-empty array whose first element
    // is an object; null otherwise (no message: callers decide whether absence is an error).
    const cJSON* parameter_block(const std::string& suffix) const;

private:
    std::string ability_;
    std::string object_type_;
    cJSON* root_ = nullptr;
};

// Typed reads of one member of `object`. An absent member (or a null object) leaves `value`
// unchanged and returns 0. A member of the wrong JSON type leaves `value` unchanged and returns
// -1101 after an error message naming `ability` and the key.
// Integers: numbers truncated toward zero (saturated to the int range), true 1, false and null 0.
QALStatus json_read_int(const std::string& ability, const cJSON* object, const char* key, int& value);
// Switches: the integer view is not 0.
QALStatus json_read_switch(const std::string& ability, const cJSON* object, const char* key, bool& value);
// Reals: the double view stored as float.
QALStatus json_read_float(const std::string& ability, const cJSON* object, const char* key, float& value);
QALStatus json_read_string(const std::string& ability, const cJSON* object, const char* key, std::string& value);

// Whether `object` has the member (case-insensitively).
bool json_has(const cJSON* object, const char* key);

// cJSON's integer view of a member: a number truncated toward zero (saturated to the int range,
// NaN as 0), true 1, anything else (false, null, a string, an array, an object) 0.
int json_integer_view(const cJSON* item);

// The numbers that a stage's messages about its table-file key carry.
struct TableFileMessageNumbers {
    int missing;  // "table_dict_path error <missing>"
    int empty;    // "step err line <empty>"
};

// Reads the required table-file name `key` of `block` (which may be null) into `file`. Returns 0;
// -1101 after "table_dict_path error <missing>" when the key is missing, after
// "step err line <empty>" when its value is empty, or after an error message when it is not a
// string.
QALStatus read_table_file_name(const std::string& ability, const cJSON* block, const char* key,
                               TableFileMessageNumbers numbers, std::string& file);

// Prints "init param: <key> = <value>" on standard output and flushes.
void print_init_param(const std::string& key, const std::string& value);

// Logs every configuration pair at error level after a successful init, the model key masked.
void log_init_params(const std::string& ability, const std::map<std::string, std::string>& params);

}  // namespace qal_lunvek
