#include "core/logger/tav_logger.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <chrono>

#include "core/logger/android_log_sink.h"
#include "platform/android_log.h"

namespace my_media {

namespace {
const char* const kShortPattern = "%D %T:%e %5t %^%L%$: [%10n] %v ; (%s:%#)";
const char* const kLongPattern = "%t [%D %T:%e][%^%7l%$][%10n] %v (%! %s:%#)";
}  // namespace

TavLogger& TavLogger::Instance() {
    static TavLogger m_instance;
    return m_instance;
}

void TavLogger::initLogger(int new_level, std::string path, bool android, bool short_pattern) {
    if (android) sinks.push_back(std::make_shared<android_log_sink_mt>("spdlog"));
    if (!path.empty()) {
        try {
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false));
        } catch (const spdlog::spdlog_ex& e) {
            // Logging goes on without the file; the caller still gets its other sinks.
            qal_lunvek::platform::android_log_print(qal_lunvek::platform::ANDROID_LOG_PRIORITY_ERROR, "spdlog",
                                                    "cannot open log file: %s", e.what());
        }
    }
    default_logger = std::make_shared<spdlog::logger>("Logger", sinks.begin(), sinks.end());
    default_logger->set_level(spdlog::level::err);
    pattern = short_pattern ? kShortPattern : kLongPattern;
    default_logger->set_pattern(pattern, spdlog::pattern_time_type::local);
    default_logger->flush_on(spdlog::level::err);
    spdlog::flush_every(std::chrono::seconds(5));
    level = new_level;
    enabled.store(true, std::memory_order_release);
}

std::shared_ptr<spdlog::logger> TavLogger::getLogger(std::string name) {
    if (!is_enabled()) return {};
    if (auto found = spdlog::get(name)) return found;
    default_logger->warn("Havn't found logger \"{}\", create it at first.", name);
    addLogger(name);
    return spdlog::get(name);
}

std::shared_ptr<spdlog::logger> TavLogger::make_logger(const std::string& name) {
    if (sinks.empty()) sinks.push_back(std::make_shared<spdlog::sinks::ansicolor_stdout_sink_mt>());
    auto logger = std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end());
    logger->set_level(static_cast<spdlog::level::level_enum>(level));
    logger->flush_on(spdlog::level::err);
    logger->set_pattern(pattern, spdlog::pattern_time_type::local);
    return logger;
}

void TavLogger::addLogger(const std::string& name) {
    if (!is_enabled()) return;
    default_logger->info("Start create logger \"{}\".", name);
    std::lock_guard<std::mutex> lock(mutex);
    // Several threads may miss the logger at once; the library refuses a second registration,
    // so only the first one under the lock makes it.
    if (spdlog::get(name)) return;
    auto logger = make_logger(name);
    loggers.push_back(logger);
    spdlog::register_logger(logger);
    default_logger->info("Create logger \"{}\" success.", name);
}

TimeRecoder::TimeRecoder(std::string name, int line) : label(std::move(name) + std::to_string(line)) {
    gettimeofday(&start, nullptr);
}

TimeRecoder::~TimeRecoder() { stop(); }

long long TimeRecoder::elapsed_ms(const timeval& from, const timeval& to) {
    double ms = static_cast<double>(to.tv_sec - from.tv_sec) * 1000.0 +
                static_cast<double>(to.tv_usec - from.tv_usec) / 1000.0;
    return static_cast<long long>(ms);
}

void TimeRecoder::stop() {
    if (stopped) return;
    timeval now{};
    gettimeofday(&now, nullptr);
    long long ms = elapsed_ms(start, now);
    TAV_INFO("{} cost {}ms", label, ms);
    stopped = true;
}

}  // namespace my_media
