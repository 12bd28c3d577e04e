// The logger reconfigured while other threads log. Also built under ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/logger/tav_logger.h"
#include "support/child_process.h"

namespace {

using my_media::TavLogger;

// Logging cannot be switched off again, so the whole run stays in a child: the test program's
// own process keeps logging off for the tests after it.
TEST(TavLoggerThreads, ConfiguringWhileOtherThreadsLogIsSafe) {
    const lunvek_test::TempDir dir_folder;
    const std::string dir = dir_folder.path();
    auto child = lunvek_test::run_in_child([&] {
        std::atomic<bool> done{false};
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t) {
            writers.emplace_back([&, t] {
                // Each writer goes on until it has logged a while with logging on, however the
                // threads happen to be scheduled.
                int logged = 0;
                for (int i = 0; !done.load() || logged < 200; ++i) {
                    TAV_ERROR("writer {} line {}", t, i);
                    if (TavLogger::Instance().is_enabled()) ++logged;
                    if (i % 50 == 0) TavLogger::Instance().getLogger("other" + std::to_string(i % 3));
                }
            });
        }
        for (int i = 0; i < 300; ++i) {
            TavLogger::Instance().initLogger(i % 5, i % 2 ? dir + "/a.log" : dir + "/b.log", false, i % 3 == 0);
            if (i % 7 == 0) TavLogger::Instance().add_secret("secret" + std::to_string(i));
        }
        done = true;
        for (std::thread& t : writers) t.join();
        TavLogger::Instance().getLogger("ZentroVA")->flush();
        return 0;
    });
    EXPECT_EQ(child.exit_code, 0) << child.err;
    EXPECT_NE(lunvek_test::read_whole_file(dir + "/b.log").find("writer "), std::string::npos);
}

}  // namespace
