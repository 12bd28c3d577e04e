#pragma once

// The Android log, as the engine uses it: one prioritised, tagged, printf-formatted line.
// On Android this forwards to the platform log; elsewhere it writes logcat-style lines
// ("E/tag( pid): text") to standard error so that the same code builds and runs everywhere.

#include <cstdarg>

namespace qal_lunvek {
namespace platform {

enum AndroidLogPriority : int {
    ANDROID_LOG_PRIORITY_VERBOSE = 2,
    ANDROID_LOG_PRIORITY_DEBUG = 3,
    ANDROID_LOG_PRIORITY_INFO = 4,
    ANDROID_LOG_PRIORITY_WARN = 5,
    ANDROID_LOG_PRIORITY_ERROR = 6,
    ANDROID_LOG_PRIORITY_FATAL = 7,
};

// Writes one line; returns the number of bytes written, or a negative value on failure.
int android_log_print(int priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int android_log_vprint(int priority, const char* tag, const char* format, va_list args);
// Writes `text` unformatted (used by the logging library's sink, whose text is already built).
int android_log_write(int priority, const char* tag, const char* text);

}  // namespace platform
}  // namespace qal_lunvek
