/*
 * Checks how a JSON class list becomes the table that assigns classes to recognisers, and how the
 * line-based readers fill the same table type. The JSON tests go through a small helper that
 * writes the text to a file and builds from it. Expected lists keep the order of key_list, and
 * malformed input has to come back as a status.
 */
#include "abilities/linedetect/finance_recg_table_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

using lunvek_test::ResourceDir;
using Names = std::vector<std::string>;

QALStatus build(const std::string& json, finance_recg_table& table) {
    ResourceDir dir;
    dir.write_text("classes.json", json);
    return build_finance_recg_table("linedetect", dir.path() + "/classes.json", table);
}

TEST(FinanceRecgTable, RoutingTagsAndMargins) {
    finance_recg_table table;
    // Each entry tries another mix of settings: A has none that apply, B, C, D and Q carry
    // recg_type 0, 3, 1 and 2, and "ghost" is not in key_list at all.
    ASSERT_EQ(build(R"({"key_list": ["A", "B", "C", "D", "Q"],
      "extra_conf": {
        "B": {"recg_type": 0, "if_table_tag": 1, "expand_ratio_y": 0.2},
        "C": {"recg_type": 3, "if_exist_tag": true},
        "D": {"recg_type": 1, "if_exist_tag": 0, "if_lite_tag": 1, "expand_ratio_x": 0.1, "expand_ratio_y": 0.3},
        "Q": {"recg_type": 2, "if_qrcode_tag": 1},
        "ghost": {"recg_type": 0},
        "A": 0, "ghost2": [{"recg_type": 0}]
      }})",
                    table),
              QAL_OK);
    EXPECT_EQ(table.class_names, Names({"A", "B", "C", "D", "Q"}));
    // Type 1 stays with recogniser a; entries that are not objects apply nothing.
    EXPECT_EQ(table.recga_classes, Names({"A", "D"}));
    // "ghost" is routed although it is no listed class, so the recogniser lists may hold names
    // that class_names lacks. C, with type 3, ends up in none of the three lists.
    EXPECT_EQ(table.recgb_classes, Names({"B", "ghost"}));
    EXPECT_EQ(table.recgc_classes, Names({"Q"}));
    EXPECT_EQ(table.qrcode_tags, Names({"Q"}));
    EXPECT_EQ(table.table_tags.count("B"), 1u);
    EXPECT_EQ(table.lite_tags.count("D"), 1u);
    // The stored value is 0, not the tag's own value, so test for the key and not for a non-zero
    // value. D's tag of 0 adds no entry.
    EXPECT_EQ(table.exist_tags, (std::map<std::string, int>{{"C", 0}}));
    ASSERT_EQ(table.expand_ratios.size(), 2u);  // no entry without either ratio
    // B sets only the y ratio; the one left out reads as 0.
    EXPECT_FLOAT_EQ(table.expand_ratios["B"].expand_ratio_x, 0.0f);
    EXPECT_FLOAT_EQ(table.expand_ratios["B"].expand_ratio_y, 0.2f);
    EXPECT_FLOAT_EQ(table.expand_ratios["D"].expand_ratio_x, 0.1f);

    // The table must copy deeply: a key added to the copy may not show up in the source.
    finance_recg_table copy = table;
    copy.removed_keys.insert("A");
    EXPECT_TRUE(table.removed_keys.empty());
}

TEST(FinanceRecgTable, LongClassListIsReadWhole) {
    std::string names;
    for (int i = 0; i < 600; ++i) names += std::string(i ? "," : "") + "\"class_" + std::to_string(i) + "\"";
    const std::string json = "{\"key_list\": [" + names + "], \"extra_conf\": {\"class_599\": {\"recg_type\": 0}}}";
    // Guards the fixture itself: the text must stay above 4096 bytes. The only routed class comes
    // last, so a read that stopped early would lose it or fail to parse.
    ASSERT_GT(json.size(), 4096u);
    finance_recg_table table;
    ASSERT_EQ(build(json, table), QAL_OK);
    EXPECT_EQ(table.class_names.size(), 600u);
    EXPECT_EQ(table.recgb_classes, Names({"class_599"}));
}

TEST(FinanceRecgTable, BadClassListsFailWithoutReadingPastThem) {
    const char* cases[] = {
        "{ not json",
        R"(["A"])",
        R"({"key_list": ["A", 7]})",
        R"({"key_list": "A"})",
        R"({"key_list": ["A"], "extra_conf": {"A": {"recg_type": "zero"}}})",
    };
    // A fresh table for each case keeps one failed build from affecting the next.
    for (const char* json : cases) {
        finance_recg_table table;
        EXPECT_EQ(build(json, table), QAL_ABILITY_CONFIG_INVALID) << json;
    }
    finance_recg_table table;
    EXPECT_EQ(build_finance_recg_table("linedetect", "/nonexistent/classes.json", table), QAL_ABILITY_CONFIG_INVALID);
    EXPECT_EQ(build("{}", table), QAL_OK);  // nothing to fill
    EXPECT_TRUE(table.class_names.empty());
}

TEST(FinanceRecgTable, LineFileReaders) {
    ResourceDir dir;
    dir.write_text("names.txt", "A\n\nB\r\n");
    dir.write_text("fields.txt", "k  v1 v2\r\nk v3\n\n");
    dir.write_text("cities.txt", "a-b\nc-d-e\nf\n");
    finance_recg_table table;
    // Both path arguments name the same file, yet each name is expected once. The empty line is
    // dropped and the carriage return stays part of "B\r".
    EXPECT_EQ(read_class_tables_dict(table, dir.path() + "/names.txt", dir.path() + "/names.txt"), 0);
    EXPECT_EQ(table.class_names, Names({"A", "B\r"}));
    EXPECT_EQ(read_field_dict(table, dir.path() + "/fields.txt"), 0);
    EXPECT_EQ(table.field_dict["k"], Names({"v3"}));  // a later line replaces
    EXPECT_EQ(read_city_dict(table, dir.path() + "/cities.txt"), 0);
    // Only a line that splits at '-' into exactly two parts is kept: "c-d-e" gives three and "f"
    // one, so neither adds an entry.
    EXPECT_EQ(table.city_dict, (std::map<std::string, std::string>{{"a", "b"}}));
    EXPECT_EQ(read_field_dict(table, ""), -1);
    EXPECT_EQ(read_city_dict(table, ""), -1);
}

}  // namespace
}  // namespace qal_lunvek
