/*
 * Checks that a LinerecgcAbility loads its model when the JSON file has a matching entry, and
 * otherwise initialises without a predictor. The same parameter map is changed between the init
 * calls, so their order matters.
 */
#include "abilities/linerecgc/linerecgc_ability.h"

#include <gtest/gtest.h>

#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

TEST(LinerecgcAbility, LoadsItsModelOnlyWithItsEntryAndPassesThePacketOn) {
    lunvek_test::ResourceDir dir;
    dir.write_network_model("recg.bin", "affine_1x1.onnx");
    dir.write_text("with.json", R"({"ipt_map": {"plate_vertical_line_recg_D": [{}]}})");
    dir.write_text("without.json", R"({"ipt_map": {}})");
    std::map<std::string, std::string> params = {{"object_type", "plate"},
                                                 {"model", "recg.bin"},
                                                 {"model_key", lunvek_test::kResourceKeyHex}};

    LinerecgcAbility off;
    params["json_path"] = "without.json";
    // A missing entry is a success, not an error: the ability is just left disabled.
    ASSERT_EQ(off.init(dir.path(), params), 0);
    EXPECT_EQ(off.is_enabled(), 0);
    EXPECT_EQ(off.get_predictor(), nullptr);

    LinerecgcAbility on;
    params["json_path"] = "with.json";
    ASSERT_EQ(on.init(dir.path(), params), 0);
    EXPECT_EQ(on.is_enabled(), 1);
    EXPECT_NE(on.get_predictor(), nullptr);
    PacketData in, out;
    in.set_element<int>("kept", 1);
    EXPECT_EQ(static_cast<AbstractAbility&>(on).process(in, out), 0);
    // Processing succeeds but writes nothing to the output, even though the input holds an
    // element.
    EXPECT_TRUE(out.empty());

    // Once found, a later init without the entry loads the model again, and fails with it.
    params["json_path"] = "without.json";
    // The missing file makes the load attempt visible: without one, init would return 0 as it did
    // for the first ability.
    params["model"] = "missing.bin";
    EXPECT_EQ(on.init(dir.path(), params), 17);
}

}  // namespace
}  // namespace qal_lunvek
