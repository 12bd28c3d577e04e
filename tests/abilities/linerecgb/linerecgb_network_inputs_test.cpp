// What the plate recogniser hands the runtime besides the image: the two one-element inputs with
// their level of detail. The position grid is checked by the fixture network itself, which
// misreads every plate when the grid is wrong (see make_networks.py).

#include <gtest/gtest.h>

#include "abilities/linerecgb/linerecgb_ability.h"
#include "core/predictor/briscalite/briscalite_predictor.h"
#include "core/records/ocr_result.h"
#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

TEST(LinerecgbNetworkInputs, OneElementInputsCarryTheirLevelOfDetail) {
    lunvek_test::ResourceDir dir;
    dir.write_text("plate.json", R"({"ipt_map": {"plate_vertical_line_recg_A": [{"plate_table_path": "t.txt"}]}})");
    dir.write_text("t.txt", "15 A\n");
    dir.write_network_model("echo.bin", "plate_echo.onnx");
    LinerecgbAbility stage;
    ASSERT_EQ(stage.init(dir.path(), {{"object_type", "plate"},
                                      {"json_path", "plate.json"},
                                      {"model_key", lunvek_test::kResourceKeyHex},
                                      {"model", "echo.bin"}}),
              QAL_OK);

    finance_recg_table table;
    table.class_names = {"plate"};
    table.recgb_classes = {"plate"};
    tesk::OcrResult plate({0, 0, 20, 0, 20, 10, 0, 10}, 1, 0.9f);
    plate.slice_img = cv::Mat(100, 200, CV_8UC3, cv::Scalar::all(15));  // every band reads id 15
    PacketData in;
    in.set_element<finance_recg_table>("finance_recg_table", table);
    in.set_element<std::vector<tesk::OcrResult>>("linedetect_result", {plate});
    PacketData out;
    ASSERT_EQ(static_cast<AbstractAbility&>(stage).process(in, out), QAL_OK);
    const auto results = out.get_element<std::vector<tesk::OcrResult>>("linerecgb_result", {});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, "AAAAAAAA");

    auto* predictor = dynamic_cast<BriscaliteIPredictor*>(stage.get_predictor());
    ASSERT_NE(predictor, nullptr);
    const auto& runtime = predictor->get_runtime_predictor();
    const brisca::lite_api_qalocr::lod_t expected = {{0, 1}, {0, 1}};
    EXPECT_EQ(runtime->GetInput(1)->lod(), expected);
    EXPECT_EQ(runtime->GetInput(2)->lod(), expected);
    EXPECT_TRUE(runtime->GetInput(0)->lod().empty());
    EXPECT_TRUE(runtime->GetInput(3)->lod().empty());
}

}  // namespace
}  // namespace qal_lunvek
