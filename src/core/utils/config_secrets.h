#pragma once

// Configuration values that must never be logged or passed on in the clear. Names are matched
// after the editing slips a hand-written configure.ini collects: white space of any kind
// (tabs, carriage returns, no-break spaces), a leading byte-order mark and letter case.

#include <string>
#include <vector>

namespace qal_lunvek {

// Name of the configure.ini key holding the model key (hex).
inline const char* model_key_config_name() { return "model_key"; }

// `name` without white space (ASCII and Unicode), byte-order marks, and in lower case.
std::string normalise_config_name(const std::string& name);

// True when a dot-separated piece of the normalised name begins with "model_key": the model
// key itself, pipeline.ability.model_key, and look-alikes such as "model_key2" or "MODEL_KEY".
bool is_secret_config_key(const std::string& key);

// The value as it may appear in logs.
std::string loggable_config_value(const std::string& key, const std::string& value);

// A configure.ini line as it may appear in logs: a line whose name (the text before its first
// '=' or ':') is secret keeps only that name.
std::string loggable_config_line(const std::string& line);

// The secret value a configure.ini line gives, trimmed of white space; empty when the line's
// name is not secret or the value is too short to be told apart from ordinary log text.
std::string secret_value_of_line(const std::string& line);

}  // namespace qal_lunvek
