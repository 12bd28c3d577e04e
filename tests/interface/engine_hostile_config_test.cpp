// The engine against configuration a deployment may get wrong or an attacker may plant: huge
// thread counts, stages that refuse their values, files that never end, and the model key
// written with the slips of hand editing.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "core/logger/tav_logger.h"
#include "interface/engine.h"
#include "support/child_process.h"
#include "support/demo_resources.h"

namespace qal_lunvek {
namespace {

using lunvek_test::DemoCopy;
using lunvek_test::run_in_child;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The process-wide thread count is fixed by the first model loaded, so each case runs in a
// fresh process of its own.
TEST(EngineHostileConfig, ThreadCountsBeyondTheProcessorsAreBounded) {
    for (const char* count : {"100000", "2147483647"}) {
        DemoCopy dir;
        dir.prepend_configure(std::string("zazavezaz.maindetect.threadnums = ") + count + "\n");
        auto child = run_in_child([&] {
            Engine engine;
            if (engine.init(dir.path()) != 0) return 2;
            std::vector<uint8_t> pixels = lunvek_test::demo_frame();
            int status = -1;
            const std::vector<std::string> plates = lunvek_test::plate_texts(engine, pixels, status);
            return status == 0 && plates == std::vector<std::string>{lunvek_test::kDemoPlate} ? 0 : 3;
        });
        EXPECT_EQ(child.exit_code, 0) << count << "\n" << child.err;
    }
}

// The first model loaded fixes the process's thread count; a later engine asking for another
// one is told so and still reads.
TEST(EngineHostileConfig, LaterDifferentThreadCountIsReportedAndIgnored) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "needs two processors";
    DemoCopy first, second;
    first.prepend_configure("zazavezaz.maindetect.threadnums = 1\n");
    second.prepend_configure("zazavezaz.maindetect.threadnums = 2\n");
    auto child = run_in_child([&] {
        Engine one, two;
        if (one.init(first.path()) != 0 || two.init(second.path()) != 0) return 2;
        std::vector<uint8_t> pixels = lunvek_test::demo_frame();
        int status = -1;
        const std::vector<std::string> plates = lunvek_test::plate_texts(two, pixels, status);
        return plates == std::vector<std::string>{lunvek_test::kDemoPlate} ? 0 : 3;
    });
    EXPECT_EQ(child.exit_code, 0) << child.err;
    EXPECT_NE(child.err.find("thread count 2 ignored, the process runs with 1"), std::string::npos) << child.err;
}

// A request on an engine whose last init failed runs nothing, whatever the failure left behind;
// an init that succeeds afterwards serves again.
TEST(EngineHostileConfig, RequestAfterAFailedInitRunsNoStage) {
    const std::string good_json = lunvek_test::demo_text("plate.json");
    const struct {
        const char* what;
        std::string configure;
        std::string json;
    } cases[] = {
        {"a stage's model line missing",
         replaced(lunvek_test::demo_text("configure.ini"), "zazavezaz.linedetect.model", "#"), good_json},
        {"a size init refuses", lunvek_test::demo_text("configure.ini"),
         replaced(good_json, "\"resize_type\": \"FIX\", \"size\": 32", "\"resize_type\": \"FIX\", \"size\": 20000")},
        {"the largest size", lunvek_test::demo_text("configure.ini"),
         replaced(good_json, "\"resize_type\": \"FIX\", \"size\": 32",
                  "\"resize_type\": \"FIX\", \"size\": 2147483647")},
    };
    for (const auto& c : cases) {
        DemoCopy dir;
        dir.write("configure.ini", c.configure);
        dir.write("plate.json", c.json);
        Engine engine;
        EXPECT_NE(engine.init(dir.path()), 0) << c.what;
        std::vector<general_vertical_kv_ret> results(2);
        std::vector<uint8_t> pixels = lunvek_test::demo_frame();
        EXPECT_EQ(engine.process_lunveksdkplate({{pixels.data(), lunvek_test::kDemoWidth, lunvek_test::kDemoHeight,
                                                  PIXEL_FORMAT_BGR}},
                                                ImageOrientation{}, false, results),
                  7)
            << c.what;
        EXPECT_EQ(results.size(), 2u) << c.what;  // left as it was

        ASSERT_EQ(engine.init(LUNVEK_DEMO_DIR), 0) << c.what;
        int status = -1;
        EXPECT_EQ(lunvek_test::plate_texts(engine, pixels, status), std::vector<std::string>{lunvek_test::kDemoPlate});
        EXPECT_EQ(status, 0) << c.what;
    }
}

// Files that never end, are not files, or are far too large are refused with a status, in
// place of growing memory until the process dies or waiting forever on a pipe.
TEST(EngineHostileConfig, EndlessOrHugeResourceFilesAreRefused) {
    const lunvek_test::TempDir fifo_folder;
    const std::string fifo = fifo_folder.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const lunvek_test::TempDir huge_folder;
    const std::string huge = huge_folder.file("huge.txt");
    { std::ofstream(huge) << "x"; }
    ASSERT_EQ(::truncate(huge.c_str(), 17LL * 1024 * 1024), 0);  // sparse: costs no disk
    const struct {
        const char* file;
        std::string target;
        int status;
    } cases[] = {
        {"configure.ini", "/dev/zero", 12},        {"configure.ini", fifo, 12},
        {"configure.ini", huge, 12},               {"plate_colours.txt", "/dev/zero", -1},
        {"main_classes.txt", huge, -1},            {"plate_table.txt", "/dev/zero", -1},
        {"plate_classes.json", "/dev/zero", -1101}, {"plate.json", fifo, -1101},
    };
    for (const auto& c : cases) {
        DemoCopy dir;
        dir.link(c.file, c.target);
        Engine engine;
        EXPECT_EQ(engine.init(dir.path()), c.status) << c.file << " -> " << c.target;
    }
}

// The model key is logged nowhere, at no level, whatever slip the line that holds it carries.
TEST(EngineHostileConfig, ModelKeyNeverReachesTheTraceLog) {
    const std::string key = "5a6b7c8d9e0f1a2b3c4d5e6f708192a3b4c5d6e7";  // the demo directory's key
    const std::string variants[] = {
        "model_key\t= " + key,     "model_key\r= " + key,    "model_key\xC2\xA0= " + key,
        "model_key2 = " + key,     "\xEF\xBB\xBFmodel_key = " + key,
        "MODEL_KEY=" + key,        "model_key: " + key,      "zazavezaz.maindetect.model_key = " + key,
        "Model_Key = " + key,
    };
    for (const std::string& variant : variants) {
        DemoCopy dir;
        dir.prepend_configure(variant + "\n");
        const lunvek_test::TempDir log_folder;
        const std::string log = log_folder.file("trace.log");
        auto child = run_in_child([&] {
            ILunvekEnginePlate::set_log(LOG_LEVEL_TRACE, log, false);
            Engine engine;
            const int status = engine.init(dir.path());
            std::vector<uint8_t> pixels = lunvek_test::demo_frame();
            int request = -1;
            lunvek_test::plate_texts(engine, pixels, request);
            spdlog::get("ZentroVA")->flush();
            return status == 0 && request == 0 ? 0 : 2;
        });
        EXPECT_EQ(child.exit_code, 0) << variant;
        const std::string text = lunvek_test::read_whole_file(log);
        EXPECT_NE(text.find("[Configure]"), std::string::npos) << variant;  // trace did reach the file
        EXPECT_EQ(text.find(key), std::string::npos) << variant << "\n" << text;
        EXPECT_EQ(child.out.find(key), std::string::npos) << variant;
        EXPECT_EQ(child.err.find(key), std::string::npos) << variant;
    }
}

}  // namespace
}  // namespace qal_lunvek
