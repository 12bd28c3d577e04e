/*
 * Checks that a stage switched by one JSON tag loads its model only when the tag is on, and that a
 * request passes with nothing added to the output either way. Each case rewrites the same
 * configuration file and starts a new stage on it.
 */
#include "abilities/head/head_ability.h"

#include <gtest/gtest.h>

#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

TEST(HeadAbility, LoadsItsModelOnlyWhenOnAndPassesEveryRequest) {
    lunvek_test::ResourceDir dir;
    dir.write_network_model("head.bin", "affine_1x1.onnx");
    std::map<std::string, std::string> params = {{"object_type", "t"}, {"json_path", "conf.json"},
                                                 {"model", "head.bin"}, {"model_key", lunvek_test::kResourceKeyHex}};
    struct Case {
        const char* block;
        const char* model;
        int status;
        bool enabled;
    };
    // With the tag at 0 or absent, a missing model file goes unnoticed. With the tag at 1 it makes
    // init return 17, yet the stage still counts as enabled and has a predictor object.
    const Case cases[] = {
        {R"({})", "head.bin", 0, false},
        {R"({"vertical_head_detect_tag": 0})", "missing.bin", 0, false},
        {R"({"vertical_head_detect_tag": 1})", "head.bin", 0, true},
        {R"({"vertical_head_detect_tag": 1})", "missing.bin", 17, true},
    };
    for (const auto& c : cases) {
        dir.write_text("conf.json", std::string(R"({"hook_map": {"t_vertical_preprocess": )") + c.block + "}}");
        params["model"] = c.model;
        HeadAbility head;
        testing::internal::CaptureStdout();
        EXPECT_EQ(head.init(dir.path(), params), c.status) << c.block;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(head.is_enabled(), c.enabled) << c.block;
        EXPECT_EQ(printed.find("vertical_head_detect_tag close!") != std::string::npos, !c.enabled) << c.block;
        EXPECT_EQ(head.get_predictor() != nullptr, c.enabled) << c.block;
        PacketData in, out;
        in.set_element<int>("kept", 1);
        // This holds after the failed load too: process returns 0 and does not copy "kept" to the
        // output.
        EXPECT_EQ(static_cast<AbstractAbility&>(head).process(in, out), 0);
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
}  // namespace qal_lunvek
