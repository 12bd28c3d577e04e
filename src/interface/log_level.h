#pragma once

#include <cstdint>

namespace qal_lunvek {

// Level taken by the engine's set_log; handed unchanged to the logging library.
// Any value outside 0..6 makes set_log do nothing.
enum LogLevel : int32_t {
    LOG_LEVEL_TRACE = 0,
    LOG_LEVEL_DEBUG = 1,
    LOG_LEVEL_INFO = 2,
    LOG_LEVEL_WARN = 3,
    LOG_LEVEL_ERROR = 4,
    LOG_LEVEL_CRITICAL = 5,
    LOG_LEVEL_OFF = 6,
};

inline bool is_valid_log_level(int32_t level) { return level >= LOG_LEVEL_TRACE && level <= LOG_LEVEL_OFF; }

}  // namespace qal_lunvek
