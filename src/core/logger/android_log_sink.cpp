/*
 * Turns each spdlog message into one Android log entry, with the level translated to a priority
 * and the line ending removed.
 */
#include "core/logger/android_log_sink.h"

#include "platform/android_log.h"

namespace my_media {

namespace {

int to_android_priority(spdlog::level::level_enum level) {
    using namespace qal_lunvek::platform;
    switch (level) {
        case spdlog::level::trace: return ANDROID_LOG_PRIORITY_VERBOSE;
        case spdlog::level::debug: return ANDROID_LOG_PRIORITY_DEBUG;
        case spdlog::level::info: return ANDROID_LOG_PRIORITY_INFO;
        case spdlog::level::warn: return ANDROID_LOG_PRIORITY_WARN;
        case spdlog::level::err: return ANDROID_LOG_PRIORITY_ERROR;
        case spdlog::level::critical: return ANDROID_LOG_PRIORITY_FATAL;
        // Reached by values such as off, which have no Android counterpart.
        default: return ANDROID_LOG_PRIORITY_DEBUG;
    }
}

}  // namespace

template <typename Mutex>
void android_log_sink<Mutex>::sink_it_(const spdlog::details::log_msg& msg) {
    spdlog::memory_buf_t formatted;
    this->formatter_->format(msg, formatted);
    // The copy gives c_str() a terminator, which the format buffer lacks, and lets the formatter's
    // line ending be cut.
    std::string text(formatted.data(), formatted.size());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    qal_lunvek::platform::android_log_write(to_android_priority(msg.level), tag_.c_str(), text.c_str());
}

// The member body lives in this source file, so an android_log_sink over another mutex type would
// not link without its own instantiation.
template class android_log_sink<std::mutex>;

}  // namespace my_media
