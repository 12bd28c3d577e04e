/*
 * Reads optional JSON members into typed settings. An absent key changes neither the caller's
 * variable nor the kept status, so the defaults are whatever the caller stored beforehand. A key
 * that is present goes through the matching json_read helper, whose status is passed to fail(),
 * and the echo follows only a successful read. A stage can therefore make all its reads in a row
 * and look at status() once at the end.
 */
#include "core/abstract_ability/init_param_reader.h"

#include <iostream>
#include <sstream>

namespace qal_lunvek {

namespace {

template <class T>
std::string as_text(const T& value) {
    std::ostringstream text;
    // Default stream formatting keeps at most six significant digits, so 0.1f is echoed as 0.1.
    text << value;
    return text.str();
}

}  // namespace

void InitParamReader::read_int(const cJSON* group, const char* key, int& value, const char* label, bool echo) {
    if (!json_has(group, key)) return;
    const QALStatus status = json_read_int(ability_, group, key, value);
    // Passing a success on is harmless: fail() writes only while status_ is still QAL_OK.
    fail(status);
    if (status == QAL_OK && echo) print_init_param(label ? label : key, as_text(value));
}

void InitParamReader::read_switch(const cJSON* group, const char* key, bool& value, const char* label,
                                  bool echo) {
    if (!json_has(group, key)) return;
    const QALStatus status = json_read_switch(ability_, group, key, value);
    fail(status);
    if (status == QAL_OK && echo) print_init_param(label ? label : key, value ? "1" : "0");
}

void InitParamReader::read_float(const cJSON* group, const char* key, float& value, const char* label,
                                 bool echo) {
    if (!json_has(group, key)) return;
    const QALStatus status = json_read_float(ability_, group, key, value);
    fail(status);
    if (status == QAL_OK && echo) print_init_param(label ? label : key, as_text(value));
}

bool InitParamReader::read_text(const cJSON* group, const char* key, std::string& text) {
    if (!json_has(group, key)) return false;
    const QALStatus status = json_read_string(ability_, group, key, text);
    fail(status);
    return status == QAL_OK;
}

void InitParamReader::read_enum(const cJSON* group, const char* key,
                                const std::vector<std::pair<const char*, int>>& names, int& value) {
    std::string text;
    // A wrong JSON type has already been recorded by read_text; text that matches no name below
    // leaves status_ untouched.
    if (!read_text(group, key, text)) return;
    for (const auto& name : names) {
        if (text == name.first) {
            value = name.second;
            std::cout << "init param: get " << name.first << std::endl;
            return;
        }
    }
}

}  // namespace qal_lunvek
