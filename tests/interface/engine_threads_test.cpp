// Engines on threads of their own, as a Java application runs them, while logging is
// configured meanwhile. Also built under ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "interface/engine.h"
#include "support/demo_resources.h"

namespace qal_lunvek {
namespace {

// Each engine asks for another thread count; the runtime's count is one setting for the whole
// process, so a run must never change it while another engine is inside a parallel loop.
TEST(EngineThreads, EnginesWithDifferentThreadCountsReadSideBySide) {
    constexpr int kEngines = 8;
    constexpr int kRequests = 10;
    std::vector<std::unique_ptr<lunvek_test::DemoCopy>> dirs;
    for (int i = 0; i < kEngines; ++i) {
        dirs.push_back(std::make_unique<lunvek_test::DemoCopy>());
        dirs.back()->prepend_configure("zazavezaz.maindetect.threadnums = " + std::to_string(1 + 3 * (i % 2)) +
                                       "\nzazavezaz.linedetect.threadnums = " + std::to_string(4 - 3 * (i % 2)) + "\n");
    }
    const lunvek_test::TempDir log_folder;
    const std::string log = log_folder.file("threads.log");
    // Logging cannot be switched off again, so the run stays in a child: the test program's own
    // process keeps logging off for the tests after it.
    auto child = lunvek_test::run_in_child([&] {
        std::atomic<bool> done{false};
        // The Java side may set the logger at any time, also while engines log.
        std::thread logging([&] {
            for (int i = 0; !done.load(); ++i)
                ILunvekEnginePlate::set_log(i % 2 ? LOG_LEVEL_TRACE : LOG_LEVEL_ERROR, i % 3 ? log : std::string(),
                                            false);
        });
        std::atomic<int> good{0};
        std::vector<std::thread> workers;
        for (int i = 0; i < kEngines; ++i) {
            workers.emplace_back([&, i] {
                Engine engine;
                if (engine.init(dirs[static_cast<size_t>(i)]->path()) != 0) return;
                std::vector<uint8_t> pixels = lunvek_test::demo_frame();
                for (int r = 0; r < kRequests; ++r) {
                    int status = -1;
                    const std::vector<std::string> plates = lunvek_test::plate_texts(engine, pixels, status);
                    if (status == 0 && plates == std::vector<std::string>{lunvek_test::kDemoPlate}) ++good;
                }
            });
        }
        for (std::thread& t : workers) t.join();
        done = true;
        logging.join();
        std::fprintf(stderr, "%d of %d requests read the plate\n", good.load(), kEngines * kRequests);
        return good.load() == kEngines * kRequests ? 0 : 1;
    });
    EXPECT_EQ(child.exit_code, 0) << child.err;
}

}  // namespace
}  // namespace qal_lunvek
