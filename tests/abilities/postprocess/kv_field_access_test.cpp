/*
 * Checks the helpers that move result lists between a record's named fields and a rule. Loading
 * turns names into lists, saving pairs lists with names by position, and removal also logs the
 * names in a table. The tests look at the record after refused calls as well, because a refusal
 * must change nothing.
 */
#include "abilities/postprocess/kv_field_access.h"

#include <gtest/gtest.h>

namespace qal_lunvek {
namespace {

tesk::OcrResult result(const std::string& text) { return tesk::OcrResult(text); }

TEST(KvFieldAccess, LoadInputKeepsPositionsOnlyForSeveralNames) {
    general_vertical_kv_ret kv;
    kv.fields["b"] = {result("1"), result("2")};
    kv.fields["empty"] = {};

    ocr_result_lists lists;
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_input({"a", "b"}, &kv, lists), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("key :a not exist!!"), std::string::npos);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_TRUE(lists[0].empty());
    EXPECT_EQ(lists[1].size(), 2u);

    // A single name without results adds no list at all, yet the call succeeds; with several names
    // it would hold an empty place.
    lists.clear();
    EXPECT_EQ(load_input({"empty"}, &kv, lists), 0);
    EXPECT_TRUE(lists.empty());
    EXPECT_EQ(load_input({}, &kv, lists), -1);
    EXPECT_EQ(load_input({"b"}, nullptr, lists), -1);
}

TEST(KvFieldAccess, SaveOutputWritesOnlyNonEmptyLists) {
    general_vertical_kv_ret kv;
    kv.fields["y"] = {result("old")};
    EXPECT_EQ(save_output({"x", "y"}, &kv, {{result("new")}, {}}), 0);
    EXPECT_EQ(kv.fields.at("x").at(0).text, "new");
    EXPECT_EQ(kv.fields.at("y").at(0).text, "old");

    // Three lists for two names are refused before the first write, so "x" still holds "new"
    // below.
    EXPECT_EQ(save_output({"x", "y"}, &kv, {{result("a")}, {result("b")}, {result("c")}}), -1);
    EXPECT_EQ(save_output({}, &kv, {}), -1);
    EXPECT_EQ(kv.fields.at("x").at(0).text, "new");
    // A repeated name: the later position wins.
    EXPECT_EQ(save_output({"z", "z"}, &kv, {{result("first")}, {result("second")}}), 0);
    EXPECT_EQ(kv.fields.at("z").at(0).text, "second");
}

TEST(KvFieldAccess, RemoveKeysRecordsEveryName) {
    general_vertical_kv_ret kv;
    kv.fields["a"] = {result("1")};
    finance_recg_table table;
    // Three names leave two entries: "a" is recorded once, and "missing" is recorded although the
    // record never held it.
    EXPECT_EQ(remove_keys({"a", "missing", "a"}, &kv, table), 0);
    EXPECT_TRUE(kv.fields.empty());
    EXPECT_EQ(table.removed_keys.size(), 2u);
    EXPECT_EQ(table.removed_keys.count("missing"), 1u);
}

}  // namespace
}  // namespace qal_lunvek
