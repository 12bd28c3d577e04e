// The general line recogniser on the whole road: the bundled demonstration resources with the
// plate class routed to recogniser a, whose echo network reads each 4-column block's blue value
// as its label and its green value as its score.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "interface/engine.h"
#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

namespace fs = std::filesystem;

std::string demo_key() {
    const std::string ini = lunvek_test::read_whole_file(std::string(LUNVEK_DEMO_DIR) + "/configure.ini");
    const size_t at = ini.find("model_key = ");
    return at == std::string::npos ? std::string() : ini.substr(at + 12, 40);
}

TEST(GeneralRoad, RecogniserAReadsTheFieldsRoutedToIt) {
    lunvek_test::ResourceDir dir;
    for (const auto& entry : fs::directory_iterator(LUNVEK_DEMO_DIR))
        fs::copy(entry.path(), fs::path(dir.path()) / entry.path().filename(), fs::copy_options::recursive);
    dir.write_text("plate_classes.json", R"({"key_list": ["plate_number"], "extra_conf": {"plate_number": {"recg_type": 1}}})");
    std::string json = lunvek_test::read_whole_file(dir.path() + "/plate.json");
    const std::string recogniser_b = R"("plate_vertical_line_recg_A")";
    json.replace(json.find(recogniser_b), recogniser_b.size(),
                 R"("plate_vertical_line_recg_C": [{"table_dict_path": "general_chars.txt", "img_norm_hei": 32, "color_flag": 1}], )" +
                     recogniser_b);
    dir.write_text("plate.json", json);
    std::string ini = lunvek_test::read_whole_file(dir.path() + "/configure.ini");
    ini.replace(ini.find("zazavezaz.linerecga.threadnums = 1"), 34, "zazavezaz.linerecga.model = general.bin");
    dir.write_text("configure.ini", ini);
    std::string chars;
    for (int label = 1; label < 256; ++label)
        chars += std::to_string(label) + " " + std::to_string(label - 1) + " <" + std::to_string(label) + ">\n";
    dir.write_text("general_chars.txt", chars);
    qal_lunvek::ModelKey key;
    std::string error;
    ASSERT_TRUE(qal_lunvek::ModelKey::from_hex(demo_key(), key, error)) << error;
    ASSERT_TRUE(write_model_container_file(key, {{"encrypted", "false"}},
                                           lunvek_test::fixture_network_bytes("general_echo.onnx"), 0,
                                           dir.path() + "/general.bin", error))
        << error;

    Engine engine;
    ASSERT_EQ(engine.init(dir.path()), 0);
    const std::string bytes = lunvek_test::read_whole_file(dir.path() + "/frames/plate_one.bgr");
    std::vector<uint8_t> pixels(bytes.begin(), bytes.end());
    PacketData out;
    ASSERT_EQ(engine.process("zazavezaz", {{pixels.data(), 1280, 720, PIXEL_FORMAT_BGR}}, ImageOrientation{}, false, out),
              0);
    const auto general = out.get_element<std::vector<tesk::OcrResult>>("linerecga_result", {});
    const auto plates = out.get_element<std::vector<tesk::OcrResult>>("linerecgb_result", {});
    EXPECT_TRUE(plates.empty());
    ASSERT_EQ(general.size(), 1u);
    // The plate's eight bands brighten from left to right; fitted to 32 rows each band spans
    // one and a half 4-column blocks, so twelve labels come out, each the block's blue value,
    // with its green value / 255 as the word's probability.
    EXPECT_EQ(general[0].text, "<28><37><46><63><72><81><98><107><116><133><142><151>");
    const float greens[] = {109, 117.5f, 126, 144, 152.5f, 161, 179, 187.5f, 196, 214, 222.5f, 231};
    ASSERT_EQ(general[0].char_probs.size(), 12u);
    for (size_t i = 0; i < 12; ++i) EXPECT_NEAR(general[0].char_probs[i], greens[i] / 255.0f, 2e-3f) << i;
    EXPECT_EQ(general[0].det_id, 1);
    EXPECT_FALSE(general[0].slice_img.empty());

    // Post-processing files the reading under its class name.
    const auto final_records = out.get_element<std::vector<general_vertical_kv_ret>>("ZazavezazResponsePlate", {});
    ASSERT_EQ(final_records.size(), 1u);
    ASSERT_EQ(final_records[0].fields.count("plate_number"), 1u);
    ASSERT_EQ(final_records[0].fields.at("plate_number").size(), 1u);
    EXPECT_EQ(final_records[0].fields.at("plate_number")[0].text, general[0].text);
}

}  // namespace
}  // namespace qal_lunvek
