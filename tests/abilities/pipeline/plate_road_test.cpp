// One plate request along the whole road over the bundled demonstration resources: vehicle
// detection, main classification, orientation, text-field detection, plate colour, plate
// number and the plate de-duplication rule, through the engine's request path.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "interface/engine.h"
#include "support/child_process.h"

namespace qal_lunvek {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::vector<uint8_t> demo_frame(const std::string& name) {
    const std::string bytes = lunvek_test::read_whole_file(std::string(LUNVEK_DEMO_DIR) + "/frames/" + name);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<tesk::OcrResult> plates_of(Engine& engine, std::vector<uint8_t>& pixels, ImagePixelFormat format,
                                       bool pre_filtering = false) {
    std::vector<general_vertical_kv_ret> results;
    EXPECT_EQ(engine.process_lunveksdkplate({{pixels.data(), kWidth, kHeight, format}}, ImageOrientation{},
                                            pre_filtering, results),
              0);
    if (results.size() != 1) return {};
    auto field = results[0].fields.find("plate_number");
    return field == results[0].fields.end() ? std::vector<tesk::OcrResult>() : field->second;
}

void expect_first_plate(const tesk::OcrResult& plate) {
    EXPECT_EQ(plate.text, "京AD12345");
    EXPECT_EQ(plate.det_id, 1);
    EXPECT_FLOAT_EQ(plate.score, 1.0f);  // the plate detector's probability on a clearly green plate
    ASSERT_EQ(plate.char_probs.size(), 8u);
    for (float p : plate.char_probs) EXPECT_NEAR(p, std::exp(-0.1f), 1e-5f);
    // The plate's corners in frame pixels: body at (320, 200), plate at (40, 40) inside it.
    const std::vector<float> corners = {360, 240, 560, 240, 560, 340, 360, 340};
    ASSERT_EQ(plate.coords.size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(plate.coords[i], corners[i], 1e-3f) << i;
    auto colour = plate.attributes.find("plate_color");
    ASSERT_NE(colour, plate.attributes.end());
    EXPECT_EQ(colour->second.first, "green");
    EXPECT_NEAR(colour->second.second, 0.362f, 0.01f);
}

TEST(PlateRoad, OnePlateInEveryPixelFormat) {
    Engine engine;
    ASSERT_EQ(engine.init(LUNVEK_DEMO_DIR), 0);
    const struct {
        const char* file;
        ImagePixelFormat format;
    } cases[] = {{"plate_one.bgr", PIXEL_FORMAT_BGR}, {"plate_one.nv21", PIXEL_FORMAT_NV21},
                 {"plate_one.rgba", PIXEL_FORMAT_RGBA}};
    for (const auto& c : cases) {
        std::vector<uint8_t> pixels = demo_frame(c.file);
        const std::vector<tesk::OcrResult> plates = plates_of(engine, pixels, c.format);
        ASSERT_EQ(plates.size(), 1u) << c.file;
        expect_first_plate(plates[0]);
    }
    // With pre-filtering the main classifier checks the vehicle class too (any class passes).
    std::vector<uint8_t> pixels = demo_frame("plate_one.bgr");
    const std::vector<tesk::OcrResult> plates = plates_of(engine, pixels, PIXEL_FORMAT_BGR, true);
    ASSERT_EQ(plates.size(), 1u);
    expect_first_plate(plates[0]);
}

TEST(PlateRoad, TwoCopiesOfOnePlateComeBackOnce) {
    Engine engine;
    ASSERT_EQ(engine.init(LUNVEK_DEMO_DIR), 0);
    std::vector<uint8_t> pixels = demo_frame("plate_two.bgr");
    const std::vector<tesk::OcrResult> plates = plates_of(engine, pixels, PIXEL_FORMAT_BGR);
    // Equally confident readings: the rule keeps the earlier, the upper plate.
    ASSERT_EQ(plates.size(), 1u);
    expect_first_plate(plates[0]);
}

}  // namespace
}  // namespace qal_lunvek
