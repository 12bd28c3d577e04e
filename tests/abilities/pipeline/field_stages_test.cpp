// The plate-colour stage and the plate recogniser on hand-made fields over fixture networks.

#include <gtest/gtest.h>

#include <cmath>

#include "abilities/platecolor/platecolor_ability.h"
#include "abilities/linerecgb/linerecgb_ability.h"
#include "core/records/ocr_result.h"
#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

using lunvek_test::ResourceDir;

// Runs the plate-colour stage and the plate recogniser one at a time, without a pipeline around
// them. A test writes a small resource directory, initialises the stage from it, and puts
// hand-made fields and a class table into the input packet. The class table decides which fields
// are cut, read or measured, and the results come back as field lists in the output packet. The
// last test stops at init and checks the text printed for a refused configuration.
std::map<std::string, std::string> params(const char* model) {
    return {{"object_type", "plate"}, {"json_path", "plate.json"}, {"model_key", lunvek_test::kResourceKeyHex},
            {"model", model}};
}

ResourceDir field_resources() {
    ResourceDir dir;
    // Both stages share this file, and each takes its own member of "ipt_map".
    dir.write_text("plate.json", R"({"ipt_map": {
      "plate_vertical_slice_line_classify": [{"table_dict_path": "colours.txt", "classify_name": "plate_color",
                                              "resize_param": {"resize_type": "FIX", "size": 16}}],
      "plate_vertical_line_recg_A": [{"plate_table_path": "plate_table.txt"}]}})");
    dir.write_text("colours.txt", "blue\nyellow\n");
    dir.write_text("plate_table.txt", "15 A\n20 B\nnot-an-id C\n");
    dir.write_network_model("bias.bin", "classifier_bias.onnx");
    dir.write_network_model("echo.bin", "plate_echo.onnx");
    return dir;
}

// The per-request wrapper: pre_process, process, post_process on a fresh work packet.
QALStatus run(AbstractAbility& stage, const PacketData& in, PacketData& out) { return stage.process(in, out); }

// Field ids count from 1: id 1 is "plate", id 2 is "other", and ids 0 and 5 name no class. Only
// "plate" is routed to the recogniser and counted for the angle.
finance_recg_table table() {
    finance_recg_table t;
    t.class_names = {"plate", "other"};
    t.recgb_classes = {"plate"};
    t.table_tags = {"plate"};
    // The first ratio widens the cut sideways, the second up and down; both are multiplied by the
    // field's height.
    t.expand_ratios["plate"] = {0.1f, 0.2f};
    return t;
}

TEST(FieldStages, PlateColourCutsWithMarginsAndSkipsWhatItCannotCut) {
    ResourceDir dir = field_resources();
    PlatecolorAbility stage;
    ASSERT_EQ(stage.init(dir.path(), params("bias.bin")), QAL_OK);
    PacketData in;
    in.set_element<finance_recg_table>("finance_recg_table", table());
    // 60 rows by 100 columns, large enough that the widened cut, up to (52, 34), stays inside the
    // image.
    in.set_element<cv::Mat>("direct_output_img", cv::Mat(60, 100, CV_8UC3, cv::Scalar::all(90)));
    const std::vector<float> quad = {10, 10, 50, 10, 50, 30, 10, 30};
    const std::vector<float> degenerate = {20, 20, 20, 20, 20, 20, 20, 20};  // degenerate: no crop
    // Only the first field can be cut. The second has id 5 in a table of two classes, the third
    // has no area, and id 0 lies below the first class.
    in.set_element<std::vector<tesk::OcrResult>>(
        "linedetect_result", {tesk::OcrResult(quad, 1, 0.9f), tesk::OcrResult(quad, 5, 0.8f),
                              tesk::OcrResult(degenerate, 1, 0.7f), tesk::OcrResult(quad, 0, 0.6f)});
    PacketData out;
    ASSERT_EQ(run(stage, in, out), QAL_OK);
    const auto fields = out.get_element<std::vector<tesk::OcrResult>>("linedetect_result", {});
    // Fields that cannot be cut are dropped from the list, and the stage still reports success.
    ASSERT_EQ(fields.size(), 1u);
    // Margins of 0.1 and 0.2 times the height 20: 2 columns left and right, 4 rows above and below.
    EXPECT_EQ(fields[0].crop_coords, std::vector<float>({8, 6, 52, 6, 52, 34, 8, 34}));
    // The detected corners stay as they were; the widened ones are kept separately in crop_coords.
    EXPECT_EQ(fields[0].coords, quad);
    // Width 52 - 8 = 44 and height 34 - 6 = 28.
    EXPECT_EQ(fields[0].slice_img.size(), cv::Size(44, 28));
    ASSERT_EQ(fields[0].attributes.count("plate_color"), 1u);
    EXPECT_EQ(fields[0].attributes.at("plate_color").first, "yellow");  // {0.2, 0.7, 0.7}: first maximum
    EXPECT_FLOAT_EQ(fields[0].attributes.at("plate_color").second, 0.7f);
}

TEST(FieldStages, PlateRecogniserReadsRoutedSlicesAndMeasuresTheAngle) {
    ResourceDir dir = field_resources();
    LinerecgbAbility stage;
    ASSERT_EQ(stage.init(dir.path(), params("echo.bin")), QAL_OK);
    EXPECT_EQ(stage.get_plate_table().size(), 2u);  // the malformed line is skipped

    // A 200 x 100 slice in bands of grey {1, 15, 20, 2, 0, 0, 0, 0}.
    cv::Mat slice(100, 200, CV_8UC3, cv::Scalar::all(0));
    // Each grey value acts as a label. The table knows 15 as A and 20 as B; 1 and 2 have no entry
    // and add neither text nor a probability.
    const int bands[] = {1, 15, 20, 2};
    // Band b starts at column 25 * b, so grey 15 fills columns 25 to 49. The right half of the
    // slice stays 0.
    for (int b = 0; b < 4; ++b) slice(cv::Rect(b * 25, 0, 25, 100)).setTo(cv::Scalar::all(bands[b]));
    // The top edge runs from (0, 0) to (10, 10), which gives the angle atan2(10, 10) = pi/4.
    tesk::OcrResult plate({0, 0, 10, 10, 10, 20, 0, 20}, 1, 0.9f);
    plate.slice_img = slice;
    plate.attributes["plate_color"] = {"blue", 0.5f};
    // Has no slice, so it yields no reading, but its level top edge still enters the mean angle as
    // 0.
    tesk::OcrResult empty_slice({0, 0, 10, 0, 10, 5, 0, 5}, 1, 0.8f);
    // With id 2 this copy belongs to "other" and is neither read nor measured. If it counted, the
    // mean would be pi/6 instead of pi/8.
    tesk::OcrResult other = plate;
    other.det_id = 2;
    PacketData in;
    in.set_element<finance_recg_table>("finance_recg_table", table());
    in.set_element<std::vector<tesk::OcrResult>>("linedetect_result", {plate, empty_slice, other});
    PacketData out;
    ASSERT_EQ(run(stage, in, out), QAL_OK);
    const auto results = out.get_element<std::vector<tesk::OcrResult>>("linerecgb_result", {});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, "AB");
    ASSERT_EQ(results[0].char_probs.size(), 2u);
    EXPECT_NEAR(results[0].char_probs[1], std::exp(-0.1f), 1e-5f);
    // Attributes set by an earlier stage travel with the field into the result.
    EXPECT_EQ(results[0].attributes.at("plate_color").first, "blue");
    // Angles of the two table-class fields, the empty one included: mean of pi/4 and 0.
    EXPECT_NEAR(out.get_element<float>("linerecgb_thetas", -1.0f), 0.5f * std::atan2(10.0f, 10.0f), 1e-6f);
}

TEST(FieldStages, PlateRecogniserWithoutEntryStaysOffAndReadsNothing) {
    ResourceDir dir;
    dir.write_text("plate.json", R"({"ipt_map": {}})");
    LinerecgbAbility stage;
    // Only plate.json was written here, so init succeeds without the model file when the stage has
    // no entry.
    ASSERT_EQ(stage.init(dir.path(), params("echo.bin")), QAL_OK);
    EXPECT_FALSE(stage.is_enabled());
    EXPECT_EQ(stage.get_predictor(), nullptr);
    tesk::OcrResult plate({0, 0, 10, 0, 10, 5, 0, 5}, 1, 0.9f);
    plate.slice_img = cv::Mat(10, 20, CV_8UC3, cv::Scalar::all(5));
    PacketData in;
    in.set_element<finance_recg_table>("finance_recg_table", table());
    in.set_element<std::vector<tesk::OcrResult>>("linedetect_result", {plate});
    PacketData out;
    // The field is routed and has a slice, yet the disabled stage succeeds and returns no
    // readings.
    ASSERT_EQ(run(stage, in, out), QAL_OK);
    EXPECT_TRUE(out.get_element<std::vector<tesk::OcrResult>>("linerecgb_result", {{}}).empty());
}

TEST(FieldStages, TableFileMessagesCarryTheirFixedNumbers) {
    struct Case {
        const char* entry;  // the stage's "ipt_map" member
        const char* block;
        // Looked for as a part of the captured output, so other printed lines do not disturb the
        // check. The wording and the number must match exactly.
        const char* printed;
    };
    const Case cases[] = {
        {"plate_vertical_slice_line_classify", R"({"classify_name": "plate_color"})", "table_dict_path error 150\n"},
        {"plate_vertical_slice_line_classify", R"({"table_dict_path": ""})", "step err line 130\n"},
        {"plate_vertical_line_recg_A", "{}", "table_dict_path error 331\n"},
        {"plate_vertical_line_recg_A", R"({"plate_table_path": ""})", "step err line 315\n"},
    };
    for (const Case& c : cases) {
        ResourceDir dir;
        // The raw string ends with an opening quote, which the escaped quote after the entry name
        // closes.
        dir.write_text("plate.json", std::string(R"({"ipt_map": {")") + c.entry + "\": [" + c.block + "]}}");
        PlatecolorAbility colour;
        LinerecgbAbility plate;
        // Only the colour stage's entry name contains "classify". The casts give both branches the
        // common base type that the conditional needs to bind a reference.
        AbstractAbility& stage = std::string(c.entry).find("classify") != std::string::npos
                                     ? static_cast<AbstractAbility&>(colour)
                                     : static_cast<AbstractAbility&>(plate);
        // Capturing has to end before the next round starts it again. The check on init is
        // therefore a non-fatal EXPECT: an ASSERT would leave the test with the capture still
        // open.
        testing::internal::CaptureStdout();
        EXPECT_EQ(stage.init(dir.path(), params("echo.bin")), QAL_ABILITY_CONFIG_INVALID) << c.printed;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
}

}  // namespace
}  // namespace qal_lunvek
