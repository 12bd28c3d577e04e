/*
 * Pins down how stage settings are read from JSON. AbilityJsonConfig loads the file and finds the
 * switch block and the parameter entries by object type plus suffix, the json_read functions turn
 * single values into C++ types, and begin_stage_init combines these into a status and an enabled
 * flag. Load must succeed before the blocks are looked up.
 */
#include "core/abstract_ability/ability_json_config.h"

#include <gtest/gtest.h>

#include "core/abstract_ability/stage_init.h"
#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

using lunvek_test::ResourceDir;

std::map<std::string, std::string> params_for(const std::string& object_type) {
    return {{"object_type", object_type}, {"json_path", "conf.json"}};
}

TEST(AbilityJsonConfig, ReadingRules) {
    ResourceDir dir;
    // The upper-case keys are looked up in lower case below, so matching ignores case.
    dir.write_text("conf.json", R"({
      "HOOK_MAP": {"t_vertical_preprocess": {
        "MAIN_DETECT_TAG": 1, "half": 0.5, "yes": true, "no": false, "nothing": null,
        "big": 1e12, "neg": -2.9, "word": "FIX_LONGER_SIDE", "real": 0.25}},
      "ipt_map": {"t_vertical_main_detect": [{"net_param": {}}], "t_empty": [], "t_scalar": [3]}
    })");
    AbilityJsonConfig config;
    ASSERT_EQ(config.load("test", dir.path(), params_for("t")), 0);
    const cJSON* block = config.switch_block();
    ASSERT_NE(block, nullptr);

    struct SwitchCase {
        const char* key;
        bool start, expected;
    };
    // Each start value is the opposite of the expected one, so a read that stores nothing is
    // noticed; the absent key is the exception, as it must leave the value alone. 0.5 counts as
    // off because the switch goes through the integer view, where it becomes 0.
    for (const SwitchCase& c : {SwitchCase{"main_detect_tag", false, true}, SwitchCase{"half", true, false},
                                SwitchCase{"yes", false, true}, SwitchCase{"no", true, false},
                                SwitchCase{"nothing", true, false}, SwitchCase{"absent", true, true}}) {
        bool value = c.start;
        EXPECT_EQ(json_read_switch("test", block, c.key, value), 0) << c.key;
        EXPECT_EQ(value, c.expected) << c.key;
    }
    int number = 7;
    EXPECT_EQ(json_read_int("test", block, "neg", number), 0);
    // Fractions are cut towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(number, -2);
    EXPECT_EQ(json_read_int("test", block, "big", number), 0);
    // 1e12 does not fit an int and is held at the largest one instead of wrapping.
    EXPECT_EQ(number, 2147483647);
    EXPECT_EQ(json_read_int("test", block, "word", number), -1101);  // wrong type: refused, unchanged
    EXPECT_EQ(number, 2147483647);
    float real = 0;
    EXPECT_EQ(json_read_float("test", block, "real", real), 0);
    EXPECT_FLOAT_EQ(real, 0.25f);
    std::string word = "kept";
    EXPECT_EQ(json_read_string("test", block, "half", word), -1101);
    EXPECT_EQ(word, "kept");
    EXPECT_EQ(json_read_string("test", block, "word", word), 0);
    EXPECT_EQ(word, "FIX_LONGER_SIDE");
    // A null block is treated like an absent key and is no error.
    EXPECT_EQ(json_read_string("test", nullptr, "word", word), 0);

    // The suffix is appended to object type t. An entry counts only if it is an array whose first
    // element is an object, so [] and [3] are refused just like a missing name.
    EXPECT_NE(config.parameter_block("_vertical_main_detect"), nullptr);
    EXPECT_EQ(config.parameter_block("_empty"), nullptr);
    EXPECT_EQ(config.parameter_block("_scalar"), nullptr);
    EXPECT_EQ(config.parameter_block("_absent"), nullptr);
}

TEST(AbilityJsonConfig, FileRules) {
    ResourceDir dir;
    // Longer than the 29,999 bytes an old reader cut at: read whole.
    std::string padding(40000, ' ');
    // Spaces between tokens are legal JSON, and they come straight after the brace, so a reader
    // that cut the file short would see no content at all.
    dir.write_text("conf.json", "{" + padding + R"("hook_map": {"_vertical_preprocess": {"x": 1}}})");
    AbilityJsonConfig config;
    ASSERT_EQ(config.load("test", dir.path(), {{"json_path", "conf.json"}}), 0);
    EXPECT_EQ(config.object_type(), "");
    EXPECT_NE(config.switch_block(), nullptr);  // no object type: the suffix alone

    // Two of these are valid JSON, but the top level must be an object, so an array or a bare
    // number fails like empty or truncated text.
    const char* bad[] = {"", "[1, 2]", "{\"a\": ", "3"};
    for (const char* text : bad) {
        dir.write_text("bad.json", text);
        AbilityJsonConfig broken;
        EXPECT_EQ(broken.load("test", dir.path(), {{"json_path", "bad.json"}}), -1101) << text;
    }
    AbilityJsonConfig missing;
    EXPECT_EQ(missing.load("test", dir.path(), {{"json_path", "none.json"}}), -1101);
    AbilityJsonConfig folder;
    EXPECT_EQ(folder.load("test", dir.path(), {}), -1101);  // the directory itself is no file
}

TEST(StageInit, SwitchAndEntryRules) {
    ResourceDir dir;
    dir.write_text("conf.json", R"({"hook_map": {"t_vertical_preprocess": {"on": 1, "off": 0}},
                                     "ipt_map": {"t_present": [{}], "t_empty": []}})");
    struct Case {
        const char* what;
        const char* switch_key;
        const char* suffix;
        int status;
        bool enabled;
        const char* printed;
    };
    // A null switch key means the stage has no switch and counts as on. When the entry is missing,
    // enabled stays true although the status is -1101, so a caller must test the status first and
    // not rely on enabled alone.
    const Case cases[] = {
        {"off prints close", "off", "_present", 0, false, "off close!"},
        {"on with entry", "on", "_present", 0, true, ""},
        {"on without entry", "on", "_absent", -1101, true, ""},
        {"entry without a parameter object", nullptr, "_empty", -1101, true, ""},
        {"absent switch stays off", "missing", "_present", 0, false, "missing close!"},
    };
    for (const auto& c : cases) {
        StageInitSpec spec;
        spec.switch_key = c.switch_key;
        spec.prints_close = true;
        spec.entry_suffix = c.suffix;
        AbilityJsonConfig config;
        StageInitResult result;
        testing::internal::CaptureStdout();
        const QALStatus status = begin_stage_init("test", dir.path(), params_for("t"), spec, config, result);
        // The capture ends before the checks, so that their failure messages are not swallowed.
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(result.enabled, c.enabled) << c.what;
        // An empty string means the close message is not checked, not that it must be absent.
        if (*c.printed) {
            EXPECT_NE(out.find(c.printed), std::string::npos) << c.what << ": " << out;
        }
        // The object type is printed in every case, including those that are off or fail.
        EXPECT_NE(out.find("object_type: t"), std::string::npos) << c.what;
    }
}

}  // namespace
}  // namespace qal_lunvek
