/*
 * Checks the quality and risk stages side by side, since both follow the same pattern: init reads
 * a switch and a parameter entry from conf.json and loads a model, then process classifies
 * direct_output_img and publishes a class id and a score. The helpers build the shared
 * configuration, the init parameters and an input packet. The cases cover both stages switched on,
 * both switched off, and each way init can fail.
 */
#include "abilities/quality/quality_ability.h"
#include "abilities/risk/risk_ability.h"

#include <gtest/gtest.h>

#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

using lunvek_test::ResourceDir;

// Both stages get the same parameter block. With entries false, ipt_map is left empty while the
// switches keep their values, which gives a stage that is on but has no parameters.
std::string config_json(const std::string& quality_tag, const std::string& risk_tag, bool entries = true) {
    const std::string block = R"([{"resize_param": {"normalize_method": "FIX_LONGER_SIDE", "target_longer_size": 64},
                                   "net_param": {"mean_r": 0, "mean_g": 0, "mean_b": 0, "is_color": 1}}])";
    return R"({"hook_map": {"t_vertical_preprocess": {"vertical_quality_tag": )" + quality_tag +
           R"(, "vertical_risk_detect_tag": )" + risk_tag + "}}, \"ipt_map\": {" +
           (entries ? "\"t_vertical_quality\": " + block + ", \"t_vertical_risk_detect\": " + block : "") + "}}";
}

std::map<std::string, std::string> params(const std::string& model) {
    return {{"object_type", "t"}, {"json_path", "conf.json"}, {"model", model},
            {"model_key", lunvek_test::kResourceKeyHex}};
}

PacketData upright_packet() {
    PacketData in;
    in.set_element<cv::Mat>("direct_output_img", cv::Mat(100, 300, CV_8UC3, cv::Scalar(10, 20, 30)));
    return in;
}

TEST(QualityRiskStages, PublishTheFirstMaximumClassWhenOn) {
    ResourceDir dir;
    dir.write_text("conf.json", config_json("1", "1"));
    dir.write_network_model("bias.bin", "classifier_bias.onnx");  // {0.2, 0.7, 0.7}
    QualityAbility quality;
    RiskAbility risk;
    ASSERT_EQ(quality.init(dir.path(), params("bias.bin")), 0);
    ASSERT_EQ(risk.init(dir.path(), params("bias.bin")), 0);
    PacketData in = upright_packet(), out;
    // Both stages write into the same output packet; their key prefixes keep the results apart.
    ASSERT_EQ(static_cast<AbstractAbility&>(quality).process(in, out), 0);
    ASSERT_EQ(static_cast<AbstractAbility&>(risk).process(in, out), 0);
    // Indexes 1 and 2 tie at 0.7 and the lower one must win. The fallbacks -1 and 0 differ from
    // the expected values, so a missing key cannot pass.
    EXPECT_EQ(out.get_element<int>("quality_cls_id", -1), 1);
    EXPECT_FLOAT_EQ(out.get_element<float>("quality_score", 0), 0.7f);
    EXPECT_EQ(out.get_element<int>("risk_cls_id", -1), 1);
    EXPECT_FLOAT_EQ(out.get_element<float>("risk_score", 0), 0.7f);
    EXPECT_FALSE(out.has_element("quality_resize_img"));  // the canvas stays in the work packet

    // An upright image too small for the canvas stops the request.
    PacketData tiny, none;
    // Scaling 300 columns down to 64 would leave this single row about 0.2 pixels high.
    tiny.set_element<cv::Mat>("direct_output_img", cv::Mat(1, 300, CV_8UC3, cv::Scalar(1, 1, 1)));
    EXPECT_NE(static_cast<AbstractAbility&>(quality).process(tiny, none), 0);
}

TEST(QualityRiskStages, OffOrUnconfigured) {
    ResourceDir dir;
    dir.write_text("conf.json", config_json("0", "0"));
    QualityAbility quality;
    RiskAbility risk;
    testing::internal::CaptureStdout();
    // missing.bin is never written, so status 0 shows that a switched-off stage does not need its
    // model.
    EXPECT_EQ(quality.init(dir.path(), params("missing.bin")), 0);
    EXPECT_EQ(risk.init(dir.path(), params("missing.bin")), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("vertical_quality_tag close!"), std::string::npos);
    EXPECT_NE(printed.find("vertical_risk_detect_tag close!"), std::string::npos);
    PacketData in = upright_packet(), out;
    EXPECT_EQ(static_cast<AbstractAbility&>(quality).process(in, out), 0);
    EXPECT_EQ(static_cast<AbstractAbility&>(risk).process(in, out), 0);
    EXPECT_TRUE(out.empty());

    dir.write_text("conf.json", config_json("1", "1", false));
    QualityAbility no_entry;
    // The model is missing here too, yet the configuration code comes back: the parameter entry is
    // checked before the model is loaded.
    EXPECT_EQ(no_entry.init(dir.path(), params("missing.bin")), -1101);
    dir.write_text("conf.json", config_json("1", "1"));
    RiskAbility no_model;
    // With the entry in place init gets as far as the model file, and the status changes to 17.
    EXPECT_EQ(no_model.init(dir.path(), params("missing.bin")), 17);
    EXPECT_EQ(no_model.read_table_dict(dir.path() + "/none.txt"), -1);
}

}  // namespace
}  // namespace qal_lunvek
