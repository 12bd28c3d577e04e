/*
 * Builds small resource directories, runs Engine::init on them and checks the resulting stages,
 * the statuses of broken directories and what reaches the log. The helpers below write a working
 * directory, and each failure case then spoils one thing in it or leaves it out. Stage order, file
 * names and configuration keys have to agree across these helpers, because init reads them
 * together.
 */
#include "interface/engine.h"

#include <gtest/gtest.h>

#include "core/abstract_ability/abstract_ability.h"
#include "core/logger/tav_logger.h"
#include "core/pipeline/pipeline.h"
#include "core/predictor/i_predictor.h"
#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

using lunvek_test::ResourceDir;

// The order matters: the tests compare it index by index with the stages of the pipeline, and
// configure_ini writes one model line for each name.
const char* const kAbilities[] = {"maindetect", "mainclassify", "direct",     "quality",   "risk",
                                  "head",       "linedetect",   "qrcode",     "platecolor", "linerecga",
                                  "linerecgb",  "linerecgc",    "postprocess"};

// Every stage that can be switched off is off; the text-field detector and the plate-colour
// stage are always on and load fixture networks.
std::string plate_json() {
    // The two text files named here have to be the ones plate_resources writes. The tags set to 0
    // are what leaves the other stages without a predictor.
    return R"({
  "hook_map": {
    "plate_vertical_preprocess": {
      "main_detect_tag": 0, "main_classify_tag": 0, "vertical_direct_tag": 0,
      "vertical_quality_tag": 0, "vertical_risk_detect_tag": 0, "vertical_head_detect_tag": 0,
      "vertical_qrcode_recg_tag": 0, "class_name_list": "classes.txt"
    },
    "plate_vertical_line_template_process": {"func": []}
  },
  "ipt_map": {
    "plate_vertical_line_detect": [{"resize_param": {"target_longer_size": 32},
                                    "nms_param": {"nms_threshold": 2.0}}],
    "plate_vertical_slice_line_classify": [{"table_dict_path": "colours.txt", "resize_param": {"size": 16}}]
  }
})";
}

// Passing false leaves a readable file without a single model line, which the failure test uses to
// get status 8.
std::string configure_ini(bool with_ability_keys = true) {
    std::string text = "# plate resources\nobject_type = plate\njson_path = plate.json\n";
    text += std::string("model_key = ") + lunvek_test::kResourceKeyHex + "\n";
    if (with_ability_keys) {
        for (const char* a : kAbilities) text += std::string("zazavezaz.") + a + ".model = detector.bin\n";
        // No colour.bin is written to the directory, so init can succeed only if this second line
        // for the same key is ignored.
        text += "zazavezaz.platecolor.model = colour.bin\n";  // the earlier line wins: detector.bin
    }
    return text;
}

ResourceDir plate_resources(bool with_ability_keys = true) {
    ResourceDir dir;
    dir.write_text("configure.ini", configure_ini(with_ability_keys));
    dir.write_text("plate.json", plate_json());
    dir.write_text("classes.txt", R"({"key_list": ["plate_number"]})");
    dir.write_text("colours.txt", "blue\nyellow\ngreen\n");
    dir.write_network_model("detector.bin", "detector.onnx");
    return dir;
}

TEST(EngineInit, BuildsThePlatePipelineFromTheResourceDirectory) {
    ResourceDir dir = plate_resources();
    Engine engine;
    ASSERT_EQ(engine.init(dir.path()), 0);
    Pipeline* plate = engine.get_pipeline("zazavezaz");
    ASSERT_NE(plate, nullptr);
    ASSERT_EQ(plate->ability_count(), 13u);
    // ASSERT on the count comes first, so the index stays in range here and in the loop below.
    for (size_t i = 0; i < 13; ++i) EXPECT_EQ(plate->ability_at(i)->get_name(), kAbilities[i]);

    // The configuration reached the two stages that are always on; the others stayed off.
    for (size_t i = 0; i < 13; ++i) {
        const std::string n = kAbilities[i];
        // A stage that is switched off has no predictor, so a null pointer here means off and is
        // not an error.
        IPredictor* predictor = plate->ability_at(i)->get_predictor();
        if (n == "linedetect" || n == "platecolor") {
            ASSERT_NE(predictor, nullptr) << n;
            std::string value;
            // json_path and object_type are common keys without a stage name, so finding them here
            // shows that common settings are handed on to the predictors.
            EXPECT_TRUE(predictor->get_string_config("json_path", value));
            EXPECT_EQ(value, "plate.json");
            EXPECT_TRUE(predictor->get_string_config("object_type", value));
            EXPECT_EQ(value, "plate");
        } else {
            EXPECT_EQ(predictor, nullptr) << n;
        }
    }

    // A black 64 x 32 BGR frame takes 64 * 32 * 3 = 6144 bytes. One frame gives one result, even
    // with nothing on it to read.
    std::vector<uint8_t> pixels(64 * 32 * 3, 0);
    std::vector<general_vertical_kv_ret> results;
    EXPECT_EQ(engine.process_lunveksdkplate({{pixels.data(), 64, 32, PIXEL_FORMAT_BGR}}, ImageOrientation{}, false,
                                            results),
              0);
    EXPECT_EQ(results.size(), 1u);

    // A second init rebuilds instead of stacking a second set of stages.
    ASSERT_EQ(engine.init(dir.path()), 0);
    // The pipeline is looked up again because the second init rebuilt it, so the earlier pointer
    // must not be used. A count of 26 would mean that the old stages had stayed.
    EXPECT_EQ(engine.get_pipeline("zazavezaz")->ability_count(), 13u);

    // After uninit a request ends with 7, the status for a pipeline that does not exist. A second
    // uninit still returns 0, so callers need not track whether one has already run.
    EXPECT_EQ(engine.uninit(), 0);
    EXPECT_EQ(engine.process_lunveksdkplate({{pixels.data(), 64, 32, PIXEL_FORMAT_BGR}}, ImageOrientation{}, false,
                                            results),
              7);
    EXPECT_EQ(engine.uninit(), 0);
}

// Each block has its own directory and engine, so no state carries over from one failure to the
// next.
TEST(EngineInit, FailureStatuses) {
    {
        ResourceDir empty;
        Engine engine;
        EXPECT_EQ(engine.init(empty.path()), 12);
        // Even though init failed for want of configure.ini, the pipeline and its 13 stages exist.
        // A non-null pipeline is therefore no proof that init succeeded.
        ASSERT_NE(engine.get_pipeline("zazavezaz"), nullptr);
        EXPECT_EQ(engine.get_pipeline("zazavezaz")->ability_count(), 13u);
    }
    {
        ResourceDir dir = plate_resources(false);
        Engine engine;
        EXPECT_EQ(engine.init(dir.path()), 8);
    }
    {
        ResourceDir dir = plate_resources();
        // write_text replaces the good file, so the rest of the directory stays valid and the
        // status can come only from the JSON.
        dir.write_text("plate.json", "{ not json");
        Engine engine;
        EXPECT_EQ(engine.init(dir.path()), -1101);
    }
    {
        ResourceDir dir = plate_resources();
        dir.write_text("plate.json", R"({"hook_map": {"plate_vertical_preprocess": {"main_detect_tag": "on"}}})");
        Engine engine;
        EXPECT_EQ(engine.init(dir.path()), -1101);  // a switch of the wrong type
    }
    {
        ResourceDir dir = plate_resources();
        dir.write_text("plate.json", R"({"hook_map": {}})");
        Engine engine;
        EXPECT_EQ(engine.init(dir.path()), -1101);  // no switch block
    }
}

TEST(EngineInit, SetLogLevelsAndTheModelKeyNeverReachesTheLog) {
    ResourceDir dir = plate_resources();
    const std::string log_path = dir.path() + "/engine.log";
    // The logger is a single instance for the whole process, so a child process keeps its settings
    // away from the other tests. The exit code tells which step failed: 1 for a logger enabled by
    // a bad level, 2 for a failed init.
    auto child = lunvek_test::run_in_child([&] {
        // The levels 7 and -1 are out of range and have to leave the logger off.
        ILunvekEnginePlate::set_log(static_cast<LogLevel>(7), log_path, false);
        ILunvekEnginePlate::set_log(static_cast<LogLevel>(-1), log_path, false);
        if (my_media::TavLogger::Instance().is_enabled()) return 1;
        ILunvekEnginePlate::set_log(LOG_LEVEL_TRACE, log_path, false);
        ILunvekEnginePlate* engine = ILunvekEnginePlate::create();
        const int status = engine->init(dir.path());
        ILunvekEnginePlate::destroy(&engine);
        // The parent reads the file once the child has ended, so buffered lines are written out
        // first.
        spdlog::get("ZentroVA")->flush();
        return status == 0 ? 0 : 2;
    });
    ASSERT_EQ(child.exit_code, 0) << child.out;
    const std::string log = lunvek_test::read_whole_file(log_path);
    // This check has to hold for the later ones to mean anything: it shows that the key's line was
    // logged, with its value masked.
    EXPECT_NE(log.find("[Configure] model_key=******"), std::string::npos) << log.substr(0, 2000);
    EXPECT_NE(log.find("Create ability linedetect"), std::string::npos);
    EXPECT_EQ(log.find(lunvek_test::kResourceKeyHex), std::string::npos);
    EXPECT_EQ(child.out.find(lunvek_test::kResourceKeyHex), std::string::npos);
}

}  // namespace
}  // namespace qal_lunvek
