#pragma once

// Reads a stage's parameter groups at init and echoes what it found, one
// "init param: <label> = <value>" line per key present. The first failure (a key of the wrong
// JSON type) is kept; later reads still run so that every problem is reported.

#include <cjson/cJSON.h>

#include <string>
#include <utility>
#include <vector>

#include "core/abstract_ability/ability_json_config.h"

namespace qal_lunvek {

class InitParamReader {
public:
    explicit InitParamReader(std::string ability) : ability_(std::move(ability)) {}

    // Each reads `key` of `group` (a null group reads nothing) and, when present and `echo`,
    // prints the value as stored under `label` (the key when null). Switches print 0 or 1.
    void read_int(const cJSON* group, const char* key, int& value, const char* label = nullptr, bool echo = true);
    void read_switch(const cJSON* group, const char* key, bool& value, const char* label = nullptr,
                     bool echo = true);
    void read_float(const cJSON* group, const char* key, float& value, const char* label = nullptr,
                    bool echo = true);
    // Returns whether the key is present as a string; `text` receives it.
    bool read_text(const cJSON* group, const char* key, std::string& text);
    // Exact match against `names`: sets `value` and prints "init param: get NAME"; any other
    // text leaves `value` as it was and prints nothing.
    void read_enum(const cJSON* group, const char* key, const std::vector<std::pair<const char*, int>>& names,
                   int& value);

    // Records a failed check (the caller has logged it).
    void fail(QALStatus status) {
        if (status_ == QAL_OK) status_ = status;
    }
    QALStatus status() const { return status_; }
    const std::string& ability() const { return ability_; }

private:
    std::string ability_;
    QALStatus status_ = QAL_OK;
};

}  // namespace qal_lunvek
