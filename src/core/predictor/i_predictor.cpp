/*
 * Supplies the shared part of a predictor: slot names and three option maps, one per value type,
 * which derived classes read directly or through the getters. The maps are independent, so one key
 * can hold a bool, an int and a string at once.
 */
#include "core/predictor/i_predictor.h"

#include "core/logger/tav_logger.h"
#include "interface/qal_status.h"

namespace qal_lunvek {

namespace {

// Backs the three getters. `value` is written only on a hit, so a caller can preload it with a
// default and ignore the result.
template <typename Value>
bool find_config(const std::map<std::string, Value>& configs, const std::string& key, Value& value) {
    const auto it = configs.find(key);
    if (it == configs.end()) return false;
    value = it->second;
    return true;
}

}  // namespace

IPredictor::~IPredictor() = default;

void IPredictor::set_input_names(const std::vector<std::string>& names) { input_names = names; }

void IPredictor::set_output_names(const std::vector<std::string>& names) { output_names = names; }

// A derived class that does not override this reports failure from uninit.
int IPredictor::uninit() {
    TAV_WARN("Predictor {} havn't set uninit function", name);
    return QAL_TENSOR_ERROR;
}

void IPredictor::set_bool_config(const std::string& key, const bool& value) { bool_configs[key] = value; }

void IPredictor::set_int_config(const std::string& key, const int& value) { int_configs[key] = value; }

void IPredictor::set_string_config(const std::string& key, const std::string& value) { string_configs[key] = value; }

bool IPredictor::get_bool_config(const std::string& key, bool& value) const {
    return find_config(bool_configs, key, value);
}

bool IPredictor::get_int_config(const std::string& key, int& value) const {
    return find_config(int_configs, key, value);
}

bool IPredictor::get_string_config(const std::string& key, std::string& value) const {
    return find_config(string_configs, key, value);
}

}  // namespace qal_lunvek
