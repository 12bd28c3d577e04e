/*
 * Checks that a LinerecgbAbility loads its own character table without touching that of a
 * LinerecgaAbility, and that it collapses a label sequence into text.
 */
#include "abilities/linerecga/linerecga_ability.h"
#include "abilities/linerecgb/linerecgb_ability.h"

#include <gtest/gtest.h>

#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

// The plate recogniser carries the general recogniser's shared members, with state of its own.
TEST(LinerecgbSharedMembers, OwnTablesAndDefaults) {
    lunvek_test::ResourceDir dir;
    dir.write_text("chars.txt", "65 0 A\n66 1 B\n");
    LinerecgbAbility plate;
    LinerecgaAbility general;
    EXPECT_EQ(plate.img_norm_hei, 0);
    EXPECT_FLOAT_EQ(plate.resize_ratio, 1.1f);
    ASSERT_EQ(plate.read_table_dict(dir.path() + "/chars.txt"), 0);
    // The key is the file's second column plus one, so index 0 becomes 1.
    EXPECT_EQ(plate.char_table, (std::map<int, std::string>{{1, "A"}, {2, "B"}}));
    EXPECT_TRUE(general.char_table.empty());
    EXPECT_EQ(plate.read_expand_dict(dir.path() + "/absent.txt"), 12);

    tesk::OcrResult result;
    // Label 0 gives no text, and the run 1, 1 becomes one "A" with probability 0.9.
    LinerecgbAbility::extract_word_infor({0, 1, 1, 0, 2}, {0.1f, 0.9f, 0.8f, 0.2f, 0.7f}, 0, plate.char_table, result);
    EXPECT_EQ(result.text, "AB");
    EXPECT_EQ(result.char_probs, (std::vector<float>{0.9f, 0.7f}));
}

}  // namespace
}  // namespace qal_lunvek
