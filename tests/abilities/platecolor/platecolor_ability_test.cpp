#include "abilities/platecolor/platecolor_ability.h"

#include <gtest/gtest.h>

#include "support/demo_resources.h"

namespace qal_lunvek {
namespace {

// A refused value never reaches the stage, so nothing half-configured can run later.
TEST(PlatecolorAbility, RefusedInitKeepsTheEarlierConfiguration) {
    lunvek_test::DemoCopy dir;
    std::string json = lunvek_test::demo_text("plate.json");
    const std::string good = "\"resize_type\": \"FIX\", \"size\": 32";
    json.replace(json.find(good), good.size(), "\"resize_type\": \"FIX\", \"size\": 20000");
    dir.write("plate.json", json);
    const std::map<std::string, std::string> params = {{"object_type", "plate"},
                                                       {"json_path", "plate.json"},
                                                       {"model_key", "5a6b7c8d9e0f1a2b3c4d5e6f708192a3b4c5d6e7"},
                                                       {"model", "plate_colour.bin"}};
    PlatecolorAbility stage;
    EXPECT_EQ(stage.init(dir.path(), params), QAL_ABILITY_CONFIG_INVALID);
    EXPECT_EQ(stage.get_classify_name(), "unknown");  // "plate_color" came with the refused size
}

}  // namespace
}  // namespace qal_lunvek
