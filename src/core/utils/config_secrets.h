#pragma once

// Configuration values that must never be logged or passed on in the clear.

#include <string>

namespace qal_lunvek {

// Name of the configure.ini key holding the model key (hex).
inline const char* model_key_config_name() { return "model_key"; }

// True for the model key, whether given plainly or as pipeline.ability.model_key.
inline bool is_secret_config_key(const std::string& key) {
    const std::string secret = model_key_config_name();
    if (key == secret) return true;
    return key.size() > secret.size() && key.compare(key.size() - secret.size(), secret.size(), secret) == 0 &&
           key[key.size() - secret.size() - 1] == '.';
}

// The value as it may appear in logs.
inline std::string loggable_config_value(const std::string& key, const std::string& value) {
    return is_secret_config_key(key) ? std::string("******") : value;
}

// A configure.ini line ("key=value", spaces already removed) as it may appear in logs.
inline std::string loggable_config_line(const std::string& line) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return line;
    const std::string key = line.substr(0, eq);
    return is_secret_config_key(key) ? key + "=******" : line;
}

}  // namespace qal_lunvek
