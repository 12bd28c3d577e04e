/*
 * Tests the process-wide logger and the scope timer that writes through it. The logger is a
 * singleton that keeps its configuration, so a scenario that touches it runs in a child process
 * and cannot affect the next one. The child reports through its exit code, with a different number
 * for each failed check, and the parent then inspects the captured stdout and stderr and the log
 * file. Inside a child the logger has to be configured before spdlog::get can find it, and flushed
 * before the parent reads the file.
 */
#include "core/logger/tav_logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/child_process.h"

namespace {

using lunvek_test::read_whole_file;
using lunvek_test::run_in_child;
using my_media::TavLogger;
using my_media::TimeRecoder;

// The search resumes one character after a hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
    return n;
}

// Logging macros and timers may run before any setup; they must stay silent and must not create or
// enable the logger.
TEST(TavLogger, NothingIsWrittenBeforeConfiguration) {
    auto child = run_in_child([] {
        if (TavLogger::Instance().getLogger("ZentroVA")) return 1;
        TAV_ERROR("must not appear {}", 1);
        { TimeRecoder timer("scope", 7); }
        return TavLogger::Instance().is_enabled() ? 2 : 0;
    });
    EXPECT_EQ(child.exit_code, 0);
    EXPECT_EQ(child.out, "");
    EXPECT_EQ(child.err, "");
}

TEST(TavLogger, FileSinkAppendsWithTheShortPattern) {
    const lunvek_test::TempDir dir_folder;
    const std::string dir = dir_folder.path();
    const std::string path = dir + "/engine.log";
    { std::ofstream(path) << "earlier line\n"; }
    auto child = run_in_child([&] {
        // Level 2 lets info through and drops debug. The third argument asks for the device log,
        // which is off here.
        TavLogger::Instance().initLogger(2, path, false, true);
        TAV_INFO("hello {}", 42);
        TAV_DEBUG("below the level {}", 1);
        // Pushes buffered text to the file before the child ends.
        spdlog::get("ZentroVA")->flush();
        return 0;
    });
    ASSERT_EQ(child.exit_code, 0);
    const std::string text = read_whole_file(path);
    // rfind from position 0 is a starts-with test: the old line must still come first, so the file
    // was appended to and not truncated.
    EXPECT_EQ(text.rfind("earlier line\n", 0), 0u) << text;
    // The source name is that of the calling file. The match stops before the line number, so
    // moving the call does not break the test.
    EXPECT_NE(text.find("I: [  ZentroVA] hello 42 ; (tav_logger_test.cpp:"), std::string::npos) << text;
    EXPECT_EQ(text.find("below the level"), std::string::npos);
    EXPECT_EQ(child.out, "");  // a file was asked for, so no console
}

TEST(TavLogger, ConsoleFallbackWhenNoSinkWasAskedFor) {
    auto child = run_in_child([] {
        // Neither a path nor the device log is given, so the console has to take the output.
        TavLogger::Instance().initLogger(0, "", false, true);
        TAV_WARN("to the console {}", "now");
        spdlog::get("ZentroVA")->flush();
        return 0;
    });
    ASSERT_EQ(child.exit_code, 0);
    EXPECT_NE(child.out.find("to the console now"), std::string::npos) << child.out;
}

TEST(TavLogger, AndroidSinkWritesTaggedLines) {
    auto child = run_in_child([] {
        TavLogger::Instance().initLogger(0, "", true, true);
        TAV_ERROR("to the device log {}", 5);
        return 0;
    });
    ASSERT_EQ(child.exit_code, 0);
    // Device-log lines reach the child's stderr here, with E for the error level and spdlog as the
    // tag.
    EXPECT_NE(child.err.find("E/spdlog("), std::string::npos) << child.err;
    EXPECT_NE(child.err.find("to the device log 5"), std::string::npos) << child.err;
}

TEST(TavLogger, UnopenableLogFileDoesNotEndTheProcess) {
    // A regular file where a folder should be: no user, root included, can create the log.
    const lunvek_test::TempDir blocker_folder;
    const std::string blocker = blocker_folder.file("not-a-folder");
    { std::ofstream(blocker) << "x"; }
    auto child = run_in_child([&] {
        TavLogger::Instance().initLogger(2, blocker + "/y.log", false, true);
        TAV_INFO("still {}", "alive");
        spdlog::get("ZentroVA")->flush();
        // The failed file must not switch logging off; 3 would report that it did.
        return TavLogger::Instance().is_enabled() ? 0 : 3;
    });
    EXPECT_EQ(child.exit_code, 0);
    EXPECT_NE(child.err.find("cannot open log file"), std::string::npos) << child.err;
    EXPECT_NE(child.out.find("still alive"), std::string::npos);  // console fallback
}

// Counts the entries of /proc/self/fd, so it needs Linux. The descriptor that the listing itself
// opens is included in each count, which cancels out when two counts are compared.
int open_descriptors() {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) n += entry.exists() ? 1 : 0;
    return n;
}

// The Java side may set the logger at every screen change: asking again for the same file or
// the device log reuses its sink instead of opening one more each time.
TEST(TavLogger, RepeatedConfigurationKeepsOneSinkPerTarget) {
    const lunvek_test::TempDir path_folder;
    const std::string path = path_folder.file("repeat.log");
    auto child = run_in_child([&] {
        TavLogger::Instance().initLogger(2, path, true, true);
        TAV_INFO("first {}", 1);
        // Taken after the first setup, so the log file's own descriptor is already included.
        const int before = open_descriptors();
        // Opening the file again at each call would raise the count by 1100.
        for (int i = 0; i < 1100; ++i) TavLogger::Instance().initLogger(2, path, true, true);
        if (open_descriptors() != before) return 2;
        // A logger added later writes to the sinks that exist by then. If the repeated setups had
        // piled up sinks, its one line would appear several times.
        TavLogger::Instance().addLogger("later");
        spdlog::get("later")->info("once {}", 7);
        spdlog::get("later")->flush();
        return 0;
    });
    ASSERT_EQ(child.exit_code, 0) << child.err;
    EXPECT_EQ(count_of(read_whole_file(path), "once 7"), 1u);
    EXPECT_EQ(count_of(child.err, "once 7"), 1u);  // one device-log sink as well
}

TEST(TavLogger, LogFileInAMissingFolderIsReportedAndSkipped) {
    const lunvek_test::TempDir folder_folder;
    const std::string folder = folder_folder.file("missing");
    auto child = run_in_child([&] {
        TavLogger::Instance().initLogger(2, folder + "/engine.log", false, true);
        TAV_INFO("on the console {}", 3);
        spdlog::get("ZentroVA")->flush();
        return 0;
    });
    ASSERT_EQ(child.exit_code, 0);
    EXPECT_NE(child.err.find("folder does not exist"), std::string::npos) << child.err;
    // The logger reports the missing folder and does not create it.
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_NE(child.out.find("on the console 3"), std::string::npos);
}

TEST(TavLogger, RegisteredSecretsAreMaskedInEverySink) {
    const lunvek_test::TempDir path_folder;
    const std::string path = path_folder.file("secret.log");
    auto child = run_in_child([&] {
        TavLogger::Instance().initLogger(0, path, true, true);
        // Masking starts with registration, so this line keeps the value in clear and accounts for
        // the single hit expected in both outputs.
        TAV_INFO("before {}", "s3cr3t-value");  // not registered yet
        TavLogger::Instance().add_secret("s3cr3t-value");
        // The value appears as an argument and in the format text itself, so masking must work on
        // the finished message, not only on the arguments.
        TAV_ERROR("key {} and again s3cr3t-value", "s3cr3t-value");
        spdlog::get("ZentroVA")->flush();
        return 0;
    });
    ASSERT_EQ(child.exit_code, 0);
    const std::string text = read_whole_file(path);
    EXPECT_EQ(count_of(text, "s3cr3t-value"), 1u) << text;
    EXPECT_NE(text.find("key ****** and again ******"), std::string::npos) << text;
    EXPECT_EQ(count_of(child.err, "s3cr3t-value"), 1u) << child.err;
}

TEST(TavLogger, SecondInitWithLowerLevelLeavesTheExistingLoggerAlone) {
    const lunvek_test::TempDir path_folder;
    const std::string path = path_folder.file("levels.log");
    auto child = run_in_child([&] {
        TavLogger::Instance().initLogger(3, path, false, true);
        TAV_WARN("first {}", 1);
        // Asks for a lower level and no file. The info line must still be missing from the first
        // file, which shows that the logger kept level 3.
        TavLogger::Instance().initLogger(0, "", false, true);
        TAV_INFO("info after second init {}", 2);
        spdlog::get("ZentroVA")->flush();
        return 0;
    });
    ASSERT_EQ(child.exit_code, 0);
    const std::string text = read_whole_file(path);
    EXPECT_NE(text.find("first 1"), std::string::npos);
    EXPECT_EQ(text.find("info after second init"), std::string::npos);
}

TEST(TimeRecoder, LogsOneTruncatedLineWhateverHowItStops) {
    timeval from{10, 0};
    timeval to{10, 1999};  // 1.999 ms
    // The part below a millisecond is cut off, not rounded: 1999 microseconds count as 1.
    EXPECT_EQ(TimeRecoder::elapsed_ms(from, to), 1);
    timeval later{11, 500};  // 1000.5 ms across a second boundary
    EXPECT_EQ(TimeRecoder::elapsed_ms(from, later), 1000);
    timeval borrow{10, 900000};
    timeval next{11, 100};  // 100.1 ms with a microsecond borrow
    EXPECT_EQ(TimeRecoder::elapsed_ms(borrow, next), 100);

    const lunvek_test::TempDir path_folder;
    const std::string path = path_folder.file("timer.log");
    auto child = run_in_child([&] {
        TavLogger::Instance().initLogger(2, path, false, true);
        {
            // Two explicit stops and the destructor make three endings, but one line is expected.
            // The name and the number are joined without a space: process189.
            TimeRecoder timer("process", 189);
            timer.stop();
            timer.stop();
        }
        spdlog::get("ZentroVA")->flush();
        return 0;
    });
    ASSERT_EQ(child.exit_code, 0);
    const std::string text = read_whole_file(path);
    EXPECT_EQ(count_of(text, "process189 cost "), 1u) << text;
}

TEST(TimeRecoder, StartedWhileLoggingIsOffItNeverLogs) {
    const lunvek_test::TempDir path_folder;
    const std::string path = path_folder.file("timer_off.log");
    auto child = run_in_child([&] {
        {
            // Starts before the logger is set up and ends after it. Without a recorded start there
            // is no duration to report, so it must stay silent although logging is on by then.
            TimeRecoder timer("process_lunveksdkplate", 300);
            TavLogger::Instance().initLogger(0, path, false, true);
        }
        { TimeRecoder timer(std::string("scope"), 7); }
        spdlog::get("ZentroVA")->flush();
        return 0;
    });
    ASSERT_EQ(child.exit_code, 0);
    const std::string text = read_whole_file(path);
    EXPECT_EQ(text.find("process_lunveksdkplate300"), std::string::npos) << text;
    // The second timer, started with logging on, does write, which shows that the missing line
    // above is not due to a dead sink.
    EXPECT_EQ(count_of(text, "scope7 cost "), 1u) << text;
}

}  // namespace
