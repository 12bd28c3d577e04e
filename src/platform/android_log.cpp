/*
 * Writes one tagged line per call to the Android log, or off Android to standard error in logcat
 * style. The printf-style entry point passes its arguments on as a va_list; that function builds
 * the text and hands it to the plain writer, so both builds share the formatting and differ only
 * in the last step.
 */
#include "platform/android_log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#ifdef __ANDROID__
#include <android/log.h>
#else
#include <unistd.h>
#endif

namespace qal_lunvek {
namespace platform {

#ifndef __ANDROID__
namespace {

// A priority outside 2..7, such as 0 or 9, prints as D.
char priority_letter(int priority) {
    switch (priority) {
        case ANDROID_LOG_PRIORITY_VERBOSE: return 'V';
        case ANDROID_LOG_PRIORITY_DEBUG: return 'D';
        case ANDROID_LOG_PRIORITY_INFO: return 'I';
        case ANDROID_LOG_PRIORITY_WARN: return 'W';
        case ANDROID_LOG_PRIORITY_ERROR: return 'E';
        case ANDROID_LOG_PRIORITY_FATAL: return 'F';
        default: return 'D';
    }
}

// Being local to the function, the mutex is constructed on first use, so a static initialiser in
// another file can log before main.
std::mutex& stderr_mutex() {
    static std::mutex m;
    return m;
}

}  // namespace
#endif

int android_log_write(int priority, const char* tag, const char* text) {
    if (tag == nullptr) tag = "";
    if (text == nullptr) text = "";
#ifdef __ANDROID__
    return __android_log_write(priority, tag, text);
#else
    std::lock_guard<std::mutex> lock(stderr_mutex());
    int n = std::fprintf(stderr, "%c/%s(%5d): %s\n", priority_letter(priority), tag, static_cast<int>(getpid()), text);
    std::fflush(stderr);
    return n;
#endif
}

int android_log_vprint(int priority, const char* tag, const char* format, va_list args) {
    if (format == nullptr) return -1;
    va_list copy;
    // vsnprintf consumes its va_list, so the measuring pass runs on a copy and args is still fresh
    // for the pass that fills the buffer.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) return needed;
    // needed does not count the terminating null, which vsnprintf writes too, hence one byte more.
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    // The formatted text may end in a newline already; one line per call either way.
    std::string text(buffer.data(), static_cast<size_t>(needed));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return android_log_write(priority, tag, text.c_str());
}

int android_log_print(int priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = android_log_vprint(priority, tag, format, args);
    va_end(args);
    return n;
}

}  // namespace platform
}  // namespace qal_lunvek
