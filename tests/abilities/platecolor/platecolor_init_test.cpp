// Why the plate-colour stage refuses to start, and what it prints on the way.

#include "abilities/platecolor/platecolor_ability.h"

#include <gtest/gtest.h>

#include <string>

#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

using lunvek_test::ResourceDir;

// Runs init once per row against a fresh resource folder and checks its status, its printed
// class-name lines and whether a predictor exists. The rows are ordered by how far init gets: the
// first four name a readable model and still end without a predictor, so the parameter entry and
// class names are dealt with before the model is loaded. The fifth prints both class names and
// only then fails on the model file.
TEST(PlatecolorInit, RefusalsAndWhatEachLoads) {
    struct Case {
        const char* what;
        const char* entry;  // the "ipt_map" member, or null for none
        const char* model;
        QALStatus status;
        const char* printed;  // expected on standard output; null: nothing from the class names
        bool loads_model;  // the base init ran (its predictor stays even when the model fails)
    };
    const Case cases[] = {
        {"no parameter entry", nullptr, "bias.bin", QAL_ABILITY_CONFIG_INVALID, nullptr, false},
        {"no table_dict_path", R"({"classify_name": "plate_color"})", "bias.bin", QAL_ABILITY_CONFIG_INVALID,
         "table_dict_path error ", false},
        {"empty table_dict_path", R"({"table_dict_path": ""})", "bias.bin", QAL_ABILITY_CONFIG_INVALID,
         "step err line ", false},
        {"class names unreadable", R"({"table_dict_path": "absent.txt"})", "bias.bin", QAL_ABILITY_GENERIC_FAILURE,
         "read_table_dict err ", false},
        {"model unreadable", R"({"table_dict_path": "colours.txt", "resize_param": {"resize_type": "FIX", "size": 16}})", "absent.bin", QAL_MODEL_FILE_UNREADABLE,
         "cls - blue\ncls - yellow\n", true},
        {"ready", R"({"table_dict_path": "colours.txt", "resize_param": {"resize_type": "FIX", "size": 16}})", "bias.bin", QAL_OK,
         "cls - blue\ncls - yellow\n", true},
    };
    for (const Case& c : cases) {
        ResourceDir dir;
        // A null entry leaves ipt_map as an empty object. Otherwise the row's object becomes the
        // single element of the array under the stage's key.
        const std::string entry =
            c.entry == nullptr ? "" : std::string(R"("plate_vertical_slice_line_classify": [)") + c.entry + "]";
        dir.write_text("plate.json", R"({"ipt_map": {)" + entry + "}}");
        dir.write_text("colours.txt", "blue\nyellow\n");
        // The readable model is written for every row, so a row reaches the unreadable-model
        // status only by naming absent.bin.
        dir.write_network_model("bias.bin", "classifier_bias.onnx");
        PlatecolorAbility stage;
        // The capture has to open before init and close before the expectations, because the
        // checks below work on the text that init printed.
        testing::internal::CaptureStdout();
        const QALStatus status = stage.init(dir.path(), {{"object_type", "plate"},
                                                         {"json_path", "plate.json"},
                                                         {"model_key", lunvek_test::kResourceKeyHex},
                                                         {"model", c.model}});
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, c.status) << c.what;
        if (c.printed != nullptr) {
            EXPECT_NE(printed.find(c.printed), std::string::npos) << c.what << "\n" << printed;
        }
        // No other class-name message.
        for (const char* line : {"table_dict_path error", "step err line", "read_table_dict err", "cls - "}) {
            // A message may appear only if the row expects it. The ready row contains "cls - ", so
            // that message is skipped here and the three error messages must be absent; a row with
            // a null expectation must show none of the four.
            if (c.printed == nullptr || std::string(c.printed).find(line) == std::string::npos) {
                EXPECT_EQ(printed.find(line), std::string::npos) << c.what << ": " << line;
            }
        }
        EXPECT_EQ(stage.get_predictor() != nullptr, c.loads_model) << c.what;
    }
}

// The entry has no classify_name, so the getter must return the fallback "unknown", while the
// class names still come from the one-line c.txt.
TEST(PlatecolorInit, AttributeNameDefaultsToUnknown) {
    ResourceDir dir;
    dir.write_text("plate.json", R"({"ipt_map": {"plate_vertical_slice_line_classify": [{"table_dict_path": "c.txt",
        "resize_param": {"resize_type": "FIX", "size": 16}}]}})");
    dir.write_text("c.txt", "blue\n");
    dir.write_network_model("bias.bin", "classifier_bias.onnx");
    PlatecolorAbility stage;
    // A failed init ends the test here, since the getters below are only meaningful once the stage
    // is ready.
    ASSERT_EQ(stage.init(dir.path(), {{"object_type", "plate"},
                                      {"json_path", "plate.json"},
                                      {"model_key", lunvek_test::kResourceKeyHex},
                                      {"model", "bias.bin"}}),
              QAL_OK);
    EXPECT_EQ(stage.get_classify_name(), "unknown");
    EXPECT_EQ(stage.get_class_names(), std::vector<std::string>{"blue"});
}

}  // namespace
}  // namespace qal_lunvek
