// The text-field detector on its own, over the fixture detector networks.

#include "abilities/linedetect/linedetect_ability.h"

#include <gtest/gtest.h>

#include <string>

#include "core/logger/tav_logger.h"
#include "core/records/ocr_result.h"
#include "support/child_process.h"
#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

using lunvek_test::ResourceDir;

// Builds the stage's whole configuration around the parts that vary. switch_block becomes the
// content of the hook_map object, so an empty one gives {}. net_param is appended after pool_count
// and must therefore begin with a comma unless it is empty.
std::string detector_json(const std::string& switch_block, int target, const std::string& net_param) {
    return R"({"hook_map": {"plate_vertical_preprocess": {)" + switch_block + R"(}},
      "ipt_map": {"plate_vertical_line_detect": [{
        "resize_param": {"normalize_method": "FIX_LONGER_SIDE", "target_longer_size": )" +
           std::to_string(target) + R"(},
        "net_param": {"pool_count": 5)" + net_param + R"(},
        "nms_param": {"nms_threshold": 0.6, "nms_overlap_ratio": 0.3, "nms_type": "STANDARD_NMS"}}]}})";
}

// A ready-made switch_block naming the class list that detector_resources writes.
const char* const kClassList = R"("class_name_list": "classes.json")";

// Writes both networks whatever the test needs; which one is loaded depends on the model name
// given to params().
ResourceDir detector_resources(const std::string& json) {
    ResourceDir dir;
    dir.write_text("plate.json", json);
    dir.write_text("classes.json", R"({"key_list": ["plate", "other", "third"]})");
    dir.write_network_model("detector.bin", "detector.onnx");
    dir.write_network_model("background.bin", "detector_background.onnx");
    return dir;
}

// File names here are relative to the folder that is passed to init separately.
std::map<std::string, std::string> params(const char* model = "detector.bin") {
    return {{"object_type", "plate"},
            {"json_path", "plate.json"},
            {"model_key", lunvek_test::kResourceKeyHex},
            {"model", model}};
}

TEST(LinedetectAbility, InitRefusalsAndTheirMessages) {
    struct Case {
        const char* what;
        std::string json;
        const char* message;  // expected in the error log; null: no error line at all
    };
    // The stride is 32. A target of 16 lies below it, and 48 lies above it but leaves 48 % 32 =
    // 16, so each meets its own message. A target of 32 itself is accepted, as the tests further
    // down rely on. Without a class list init is refused too, but silently.
    const Case cases[] = {
        {"no class list", detector_json("", 32, ""), nullptr},
        {"empty class list", detector_json(R"("class_name_list": "")", 32, ""), nullptr},
        {"target below the stride", detector_json(kClassList, 16, ""), "target_longer_size must be larger than  32"},
        {"target not a multiple", detector_json(kClassList, 48, ""), "target_longer_size must be divisible by  32"},
    };
    for (const Case& c : cases) {
        ResourceDir dir = detector_resources(c.json);
        // Logging is set up for the whole process, so each case runs in a child of its own and the
        // parent searches the text that child printed.
        auto child = lunvek_test::run_in_child([&] {
            my_media::TavLogger::Instance().initLogger(0, "", false, true);
            LinedetectAbility stage;
            const QALStatus status = stage.init(dir.path(), params());
            // The lines must be written out before the child ends, or the parent might search
            // incomplete output.
            spdlog::get("ZentroVA")->flush();
            // The expected refusal becomes exit code 0, the only result of the status check that
            // the parent sees.
            return status == QAL_ABILITY_CONFIG_INVALID ? 0 : 1;
        });
        EXPECT_EQ(child.exit_code, 0) << c.what;
        if (c.message == nullptr)
            EXPECT_EQ(child.out.find("E: "), std::string::npos) << c.what << "\n" << child.out;
        else
            EXPECT_NE(child.out.find(std::string("E: [  ZentroVA] ") + c.message + " ;"), std::string::npos)
                << c.what << "\n" << child.out;
    }
}

// A 32 x 32 frame fills the 32 x 32 canvas (no padding); every 4 x 4 cell scores
// (plane - mean) / 255 + 0.5 in the channel of its plane.
cv::Mat uniform_bgr(int b, int g, int r) { return cv::Mat(32, 32, CV_8UC3, cv::Scalar(b, g, r)); }

TEST(LinedetectAbility, InputIsMeanSubtractedAndNotDivided) {
    // The deviations keep their defaults (0.229, 0.224, 0.225): dividing by them would push red's
    // score to about 2.2.
    ResourceDir dir = detector_resources(
        detector_json(kClassList, 32, R"(, "mean_r": 100, "mean_g": 50, "mean_b": 20)"));
    LinedetectAbility stage;
    ASSERT_EQ(stage.init(dir.path(), params()), QAL_OK);
    PacketData in;
    // Blue 20 and green 50 equal their means and score 0 / 255 + 0.5 = 0.5, while red 200 scores
    // 100 / 255 + 0.5, about 0.892.
    in.set_element<cv::Mat>("direct_output_img", uniform_bgr(20, 50, 200));
    PacketData out;
    ASSERT_EQ(static_cast<AbstractAbility&>(stage).process(in, out), QAL_OK);
    const auto fields = out.get_element<std::vector<tesk::OcrResult>>("linedetect_result", {});
    // Without this check an empty list would skip the loop and the test would pass having compared
    // nothing.
    ASSERT_FALSE(fields.empty());
    for (const tesk::OcrResult& field : fields) {
        EXPECT_EQ(field.det_id, 1);  // green and blue sit at their means: 0.5, below the threshold
        EXPECT_NEAR(field.score, 100.0f / 255.0f + 0.5f, 1e-4f);
    }
}

// Finding nothing is a success, not an error: the result is present but empty, and the class table
// is put out as well, so a reader of the packet can count on both elements.
TEST(LinedetectAbility, BackgroundOnlyScoreMapGivesNoFieldsAndStillPublishesTheTable) {
    ResourceDir dir = detector_resources(detector_json(kClassList, 32, ""));
    LinedetectAbility stage;
    ASSERT_EQ(stage.init(dir.path(), params("background.bin")), QAL_OK);
    PacketData in;
    in.set_element<cv::Mat>("direct_output_img", uniform_bgr(255, 255, 255));
    PacketData out;
    ASSERT_EQ(static_cast<AbstractAbility&>(stage).process(in, out), QAL_OK);
    ASSERT_TRUE(out.has_element("linedetect_result"));
    // The fallback holds one record, so a result that could not be fetched would not pass for an
    // empty one.
    EXPECT_TRUE(out.get_element<std::vector<tesk::OcrResult>>("linedetect_result", {{}}).empty());
    const auto table = out.get_element<finance_recg_table>("finance_recg_table", {});
    // The names come from key_list in classes.json, in the order given there, and do not depend on
    // what was detected.
    EXPECT_EQ(table.class_names, (std::vector<std::string>{"plate", "other", "third"}));
}

}  // namespace
}  // namespace qal_lunvek
