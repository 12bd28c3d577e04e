#pragma once

// Process-wide logging over spdlog. Logging is off until initLogger runs; until then every log
// site costs one atomic flag test and builds no string. Every message of the engine goes to the
// one shared logger "ZentroVA".

#include <spdlog/spdlog.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/time.h>
#include <vector>

namespace my_media {

class TavLogger {
public:
    static TavLogger& Instance();

    // Configures logging and switches it on. `level` is an spdlog level (0 trace .. 6 off).
    // Safe at any time, while other threads log. Each log file path gets one sink for the life
    // of the process (asking again reuses it), and so does the Android log. A log file that
    // cannot be opened, or whose folder does not exist, is reported on standard error and
    // skipped; it never ends the process.
    void initLogger(int level, std::string path, bool android, bool short_pattern);

    // The named logger, made on first use; empty while logging is off.
    std::shared_ptr<spdlog::logger> getLogger(std::string name);

    // Makes, configures and registers the named logger (nothing while logging is off).
    void addLogger(const std::string& name);

    bool is_enabled() const { return enabled.load(std::memory_order_acquire); }

    // Masks `secret` in every later message of every sink, whatever the log site. Kept for the
    // life of the process.
    void add_secret(const std::string& secret);

    TavLogger(const TavLogger&) = delete;
    TavLogger& operator=(const TavLogger&) = delete;

private:
    TavLogger() = default;
    // Both under `mutex`.
    std::shared_ptr<spdlog::logger> make_logger(const std::string& name);
    void add_sink(const std::string& key, const std::function<spdlog::sink_ptr()>& make);

    // Everything below is guarded by `mutex`; log sites hold their own shared reference to the
    // logger they write on, so replacing the default logger never pulls it from under them.
    std::shared_ptr<spdlog::logger> default_logger;
    std::vector<std::shared_ptr<spdlog::logger>> loggers;
    std::vector<spdlog::sink_ptr> sinks;
    std::map<std::string, spdlog::sink_ptr> sink_by_target;  // "file:<path>", "android"
    int level = spdlog::level::info;
    std::string pattern;
    bool flusher_started = false;
    std::mutex mutex;
    // Read by every sink on every message (atomic shared-pointer access); replaced under `mutex`.
    std::shared_ptr<const std::vector<std::string>> secrets;

public:
    // Read by every log site on any thread.
    std::atomic<bool> enabled{false};
};

// Scope timer: logs "<label> cost <n>ms" once, when stopped or when the scope ends. A timer
// started while logging is off costs one flag test: it reads no clock, builds no label and logs
// nothing, even if logging is switched on before it ends.
class TimeRecoder {
public:
    TimeRecoder(std::string name, int line);
    // The same for a literal label, which is copied only while logging is on.
    TimeRecoder(const char* name, int line);
    ~TimeRecoder();
    void stop();

    TimeRecoder(const TimeRecoder&) = delete;
    TimeRecoder& operator=(const TimeRecoder&) = delete;

    // Truncated elapsed milliseconds between two gettimeofday readings.
    static long long elapsed_ms(const timeval& from, const timeval& to);

private:
    void begin(std::string name, int line);

    bool stopped = false;
    std::string label;
    timeval start{};
};

}  // namespace my_media

#define TAV_LOGGER_NAME "ZentroVA"

// One log site: a flag test, then the shared logger with the source location.
#define TAV_LOG(lvl, ...)                                                                              \
    do {                                                                                               \
        if (::my_media::TavLogger::Instance().enabled.load(std::memory_order_acquire)) {               \
            auto tav_logger__ = ::my_media::TavLogger::Instance().getLogger(TAV_LOGGER_NAME);          \
            if (tav_logger__) {                                                                        \
                tav_logger__->log(::spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, (lvl),    \
                                  __VA_ARGS__);                                                        \
            }                                                                                          \
        }                                                                                              \
    } while (0)

#define TAV_TRACE(...) TAV_LOG(::spdlog::level::trace, __VA_ARGS__)
#define TAV_DEBUG(...) TAV_LOG(::spdlog::level::debug, __VA_ARGS__)
#define TAV_INFO(...) TAV_LOG(::spdlog::level::info, __VA_ARGS__)
#define TAV_WARN(...) TAV_LOG(::spdlog::level::warn, __VA_ARGS__)
#define TAV_ERROR(...) TAV_LOG(::spdlog::level::err, __VA_ARGS__)
#define TAV_CRITICAL(...) TAV_LOG(::spdlog::level::critical, __VA_ARGS__)
