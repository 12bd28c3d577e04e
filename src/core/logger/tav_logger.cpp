/*
 * Keeps one process-wide set of sinks, builds named spdlog loggers over it and times scopes
 * through them. initLogger fills the sink list, stores level and pattern, then raises the enabled
 * flag; before that, getLogger and addLogger do nothing. A log site goes through getLogger, which
 * looks in spdlog's registry and on a miss has addLogger create the logger with make_logger. The
 * mutex is not recursive: make_logger and add_sink expect it held, and getLogger releases it
 * before calling addLogger.
 */
#include "core/logger/tav_logger.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <chrono>
#include <sys/stat.h>

#include "core/logger/android_log_sink.h"
#include "core/logger/masking_sink.h"
#include "platform/android_log.h"

namespace my_media {

namespace {
// The short form prints a one-letter level; the long form prints the level's full name and adds
// the function name.
const char* const kShortPattern = "%D %T:%e %5t %^%L%$: [%10n] %v ; (%s:%#)";
const char* const kLongPattern = "%t [%D %T:%e][%^%7l%$][%10n] %v (%! %s:%#)";
}  // namespace

TavLogger& TavLogger::Instance() {
    static TavLogger m_instance;
    return m_instance;
}

namespace {

// Writes straight to the platform layer: initLogger holds the mutex when this runs, and a TAV_
// macro could wait for that same mutex in getLogger.
void report(const std::string& text) {
    qal_lunvek::platform::android_log_print(qal_lunvek::platform::ANDROID_LOG_PRIORITY_ERROR, "spdlog", "%s",
                                            text.c_str());
}

// True when the folder that would hold `path` exists; the logger never creates folders.
bool parent_folder_exists(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return true;  // the working directory
    // "/a.log" gives "/", where a plain substr would give an empty path; "logs/a.log" gives
    // "logs".
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void TavLogger::add_sink(const std::string& key, const std::function<spdlog::sink_ptr()>& make) {
    if (sink_by_target.count(key) != 0) return;  // one sink per target: no descriptor per call
    spdlog::sink_ptr inner = make();
    // A target that failed is not recorded, so a later initLogger with the same path tries it
    // again.
    if (!inner) return;
    auto sink = std::make_shared<MaskingSink>(std::move(inner), &secrets);
    sink_by_target[key] = sink;
    sinks.push_back(sink);
}

void TavLogger::initLogger(int new_level, std::string path, bool android, bool short_pattern) {
    std::lock_guard<std::mutex> lock(mutex);
    if (android) add_sink("android", [] { return std::make_shared<android_log_sink_mt>("spdlog"); });
    if (!path.empty()) {
        add_sink("file:" + path, [&path]() -> spdlog::sink_ptr {
            if (!parent_folder_exists(path)) {
                report("cannot open log file " + path + ": its folder does not exist");
                return nullptr;
            }
            try {
                // false means append: earlier contents of the file are kept.
                return std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
            } catch (const spdlog::spdlog_ex& e) {
                // Logging goes on without the file; the caller still gets its other sinks.
                report(std::string("cannot open log file: ") + e.what());
                return nullptr;
            }
        });
    }
    auto logger = std::make_shared<spdlog::logger>("Logger", sinks.begin(), sinks.end());
    // This internal logger passes errors and above, so the warn and info lines about creating
    // loggers are dropped.
    logger->set_level(spdlog::level::err);
    pattern = short_pattern ? kShortPattern : kLongPattern;
    logger->set_pattern(pattern, spdlog::pattern_time_type::local);
    logger->flush_on(spdlog::level::err);
    default_logger = std::move(logger);
    // One periodic flusher for the process; asking again would stop and restart its thread.
    if (!flusher_started) {
        spdlog::flush_every(std::chrono::seconds(5));
        flusher_started = true;
    }
    level = new_level;
    // Comes last: the release store pairs with the acquire load in is_enabled, so a thread that
    // sees true also sees default_logger set.
    enabled.store(true, std::memory_order_release);
}

void TavLogger::add_secret(const std::string& secret) {
    if (secret.empty()) return;
    std::lock_guard<std::mutex> lock(mutex);
    const auto current = std::atomic_load(&secrets);
    if (current && std::find(current->begin(), current->end(), secret) != current->end()) return;
    // Sinks may be reading the current list without the mutex, so it is copied, extended and
    // swapped in whole rather than changed in place.
    auto next = std::make_shared<std::vector<std::string>>(current ? *current : std::vector<std::string>());
    next->push_back(secret);
    std::atomic_store(&secrets, std::shared_ptr<const std::vector<std::string>>(std::move(next)));
}

std::shared_ptr<spdlog::logger> TavLogger::getLogger(std::string name) {
    if (!is_enabled()) return {};
    if (auto found = spdlog::get(name)) return found;
    {
        // The scope ends the lock before addLogger, which takes the same mutex and would otherwise
        // deadlock.
        std::lock_guard<std::mutex> lock(mutex);
        default_logger->warn("Havn't found logger \"{}\", create it at first.", name);
    }
    addLogger(name);
    return spdlog::get(name);
}

std::shared_ptr<spdlog::logger> TavLogger::make_logger(const std::string& name) {
    // Standard output is the fallback when neither Android nor a file gave a sink. It joins the
    // shared list, so loggers made later use it too.
    if (sinks.empty()) {
        add_sink("stdout", [] { return std::make_shared<spdlog::sinks::ansicolor_stdout_sink_mt>(); });
    }
    auto logger = std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end());
    logger->set_level(static_cast<spdlog::level::level_enum>(level));
    logger->flush_on(spdlog::level::err);
    // Formatters belong to the sinks, so this also gives a new stdout sink the pattern, and sets
    // it again on sinks shared with other loggers.
    logger->set_pattern(pattern, spdlog::pattern_time_type::local);
    return logger;
}

void TavLogger::addLogger(const std::string& name) {
    if (!is_enabled()) return;
    std::lock_guard<std::mutex> lock(mutex);
    default_logger->info("Start create logger \"{}\".", name);
    // Several threads may miss the logger at once; the library refuses a second registration,
    // so only the first one under the lock makes it.
    if (spdlog::get(name)) return;
    auto logger = make_logger(name);
    loggers.push_back(logger);
    spdlog::register_logger(logger);
    default_logger->info("Create logger \"{}\" success.", name);
}

// While logging is off the timer is born stopped, so it reads no clock and builds no label.
TimeRecoder::TimeRecoder(std::string name, int line) : stopped(!TavLogger::Instance().is_enabled()) {
    if (!stopped) begin(std::move(name), line);
}

TimeRecoder::TimeRecoder(const char* name, int line) : stopped(!TavLogger::Instance().is_enabled()) {
    if (!stopped) begin(name, line);
}

void TimeRecoder::begin(std::string name, int line) {
    label = std::move(name) + std::to_string(line);
    gettimeofday(&start, nullptr);
}

TimeRecoder::~TimeRecoder() { stop(); }

long long TimeRecoder::elapsed_ms(const timeval& from, const timeval& to) {
    // The microsecond part may be negative: from 1 s 900000 us to 3 s 100500 us is 2000 - 799.5 =
    // 1200.5, returned as 1200.
    double ms = static_cast<double>(to.tv_sec - from.tv_sec) * 1000.0 +
                static_cast<double>(to.tv_usec - from.tv_usec) / 1000.0;
    return static_cast<long long>(ms);
}

void TimeRecoder::stop() {
    // Lets an explicit stop() be followed by the destructor without a second entry, and ends
    // timers born stopped.
    if (stopped) return;
    timeval now{};
    gettimeofday(&now, nullptr);
    long long ms = elapsed_ms(start, now);
    TAV_INFO("{} cost {}ms", label, ms);
    stopped = true;
}

}  // namespace my_media
