/*
 * Runs the rules that sort, pick, filter, fill, select and remove fields through a RuleBench, and
 * checks the status and the fields they leave. A test stores results in bench.kv.fields, puts
 * options into the packet, and calls run with a rule name, input names, output names and option
 * keys. The rules change the bench's own record, so results are read back from bench.kv. Status 0
 * also covers runs that change nothing, while -1 reports inputs or options a rule could not use.
 */
#include <gtest/gtest.h>

#include "abilities/postprocess/general_vert_conf.h"
#include "abilities/postprocess/rule_test_bench.h"

namespace lunvek_test {
namespace {

using qal_lunvek::general_vert_conf_set;

// Four x, y corners of -1: the box expected on a result that a rule makes up instead of copying.
const std::vector<float> kNoBox(8, -1.0f);

// Every rule of the group, given an option it can use, on inputs it cannot: the record stays
// exactly as it was.
TEST(OrderRules, UnusableInputsLeaveTheRecordAlone) {
    // The second value lists the option keys the rule needs, all set up in the loop below, so a -1
    // can only come from the field names.
    const std::pair<const char*, Texts> rules[] = {
        {"single_sort_y", {}},           {"single_sort_x", {}},
        {"single_sort_score", {}},       {"single_get_max_score_line", {}},
        {"single_get_max_len_line", {}}, {"single_score_filter", {"t"}},
        {"single_set_default", {"d"}},   {"single_select_fields", {"flag"}},
    };
    for (const auto& rule : rules) {
        const char* name = rule.first;
        const Texts& conf_key = rule.second;
        RuleBench bench;
        bench.literal("t", "0.5");
        bench.literal("flag", "MAX_SCORE");
        bench.options["d"].single_set = {"default"};
        bench.packet.set_element("conf_content", bench.options);
        // The score 0.9 lies above the threshold 0.5, so the filter too has something to keep in
        // the run that succeeds.
        bench.kv.fields["a"] = {item("x", 0.9f)};
        bench.kv.fields["empty"] = {};
        EXPECT_EQ(bench.run(name, {"missing"}, {"a"}, conf_key), -1) << name;
        EXPECT_EQ(bench.run(name, {"empty"}, {"a"}, conf_key), -1) << name;
        EXPECT_EQ(bench.run(name, {}, {"a"}, conf_key), -1) << name;
        EXPECT_EQ(bench.run(name, {"a"}, {}, conf_key), -1) << name;
        EXPECT_EQ(bench.run(name, {"a", "empty"}, {"b"}, conf_key), -1) << name;
        // The two fields are "a" and "empty"; a lookup that inserted "missing", or a write to "b",
        // would make three.
        EXPECT_EQ(bench.kv.fields.size(), 2u) << name;
        EXPECT_EQ(bench.texts("a"), Texts({"x"})) << name;
        EXPECT_TRUE(bench.kv.fields.at("empty").empty()) << name;
        // The same step on a usable field succeeds.
        EXPECT_EQ(bench.run(name, {"a"}, {"b"}, conf_key), 0) << name;
        EXPECT_EQ(bench.texts("b"), Texts({"x"})) << name;

        // A packet that carries no record is no error: the rule returns 0, whereas a record that
        // lacks the named field gives -1.
        qal_lunvek::PacketData no_record;
        qal_lunvek::postprocess_step_params params;
        params.input = {"a"};
        params.output = {"a"};
        EXPECT_EQ(bench.ability.run_rule(name, params, no_record), 0) << name;
    }
}

struct OrderCase {
    const char* rule;
    std::vector<OcrResult> stored;
    Texts expected;
};

TEST(OrderRules, SortsAreStableAndPickTheFirstBest) {
    // Tops of 5, 3 and 3 sort to "b", "c", "a": "b" stays ahead of "c" because it was stored
    // first, and "d", given no box, leads. Length counts bytes: two characters of three bytes each
    // make six, which beats the five of "ABCDE" and, standing earlier, wins the tie with "ABCDEF".
    // Scores of -1 and -2 are not picked at all and leave one empty text.
    const OrderCase cases[] = {
        {"single_sort_y",
         {item("a", 0, box(0, 5, 9, 9)), item("b", 0, box(9, 3, 9, 9)), item("c", 0, box(1, 3, 9, 9)), item("d")},
         {"d", "b", "c", "a"}},
        {"single_sort_x",
         {item("a", 0, box(30, 0, 9, 9)), item("b", 0, box(10, 5, 9, 9)), item("c", 0, box(10, 0, 9, 9))},
         {"b", "c", "a"}},
        {"single_sort_score", {item("a", .5f), item("b", .9f), item("c", .7f), item("d", .9f)}, {"b", "d", "c", "a"}},
        {"single_get_max_score_line", {item("w", .5f), item("x", .9f), item("y", .9f)}, {"x"}},
        {"single_get_max_score_line", {item("w", -1.0f), item("x", -2.0f)}, {""}},
        {"single_get_max_len_line", {item("\xE4\xBA\xAC\xE6\xB4\xA5"), item("ABCDE")}, {"\xE4\xBA\xAC\xE6\xB4\xA5"}},
        {"single_get_max_len_line", {item("ABCDE"), item("\xE4\xBA\xAC\xE6\xB4\xA5"), item("ABCDEF")},
         {"\xE4\xBA\xAC\xE6\xB4\xA5"}},
        {"single_get_max_len_line", {item(""), item("")}, {""}},
    };
    for (const OrderCase& c : cases) {
        RuleBench bench;
        bench.kv.fields["f"] = c.stored;
        EXPECT_EQ(bench.run(c.rule, {"f"}, {"g"}), 0) << c.rule;
        EXPECT_EQ(bench.texts("g"), c.expected) << c.rule;
        EXPECT_EQ(bench.kv.fields.at("f").size(), c.stored.size()) << c.rule << ": the input stays";
    }
}

// A score of -1 is too low to be picked, so "f" is overwritten with a blank result: det_id 0
// instead of 4, and a box of -1 instead of 1 to 8. The name "absent" is both input and output and
// must not come into being.
TEST(OrderRules, BestScoreDefaultAndListingAddNoField) {
    RuleBench bench;
    OcrResult low = item("low", -1.0f, {1, 2, 3, 4, 5, 6, 7, 8});
    low.det_id = 4;
    bench.kv.fields["f"] = {low};
    EXPECT_EQ(bench.run("single_get_max_score_line", {"f", "absent"}, {"f", "absent"}), 0);
    EXPECT_EQ(bench.kv.fields.count("absent"), 0u);
    const OcrResult& best = bench.kv.fields.at("f").at(0);
    EXPECT_EQ(best.det_id, 0);
    EXPECT_EQ(best.coords, kNoBox);
}

TEST(OrderRules, ScoreFilterKeepsScoresAboveTheThreshold) {
    struct FilterCase {
        const char* what;
        std::vector<float> scores;
        const char* option;  // null: the step names no option key
        Texts output;        // "out" after the rule; it held "prior"
        int status;
    };
    // The comparison is strict: 0.5, which a float holds exactly, does not pass "0.5". When no
    // score passes, the status is 0 and the output keeps its old content instead of being emptied.
    // The failing cases use 0.6 so that the option alone causes the -1.
    const FilterCase cases[] = {
        {"strictly above", {.5f, .6f}, "0.5", {"0.6"}, 0},
        {"nothing passes", {.4f, .5f}, "0.5", {"prior"}, 0},
        {"not a number", {.6f}, "abc", {"prior"}, -1},
        {"no option key", {.6f}, nullptr, {"prior"}, -1},
    };
    for (const FilterCase& c : cases) {
        RuleBench bench;
        for (float s : c.scores) bench.kv.fields["in"].push_back(item(std::to_string(s).substr(0, 3), s));
        bench.kv.fields["out"] = {item("prior")};
        Texts conf_key;
        if (c.option != nullptr) {
            bench.literal("t", c.option);
            conf_key = {"t"};
        }
        EXPECT_EQ(bench.run("single_score_filter", {"in"}, {"out"}, conf_key), c.status) << c.what;
        EXPECT_EQ(bench.texts("out"), c.output) << c.what;
    }

    // An option key the step lists but does not fill.
    RuleBench unfilled;
    unfilled.kv.fields["in"] = {item("x", .9f)};
    EXPECT_EQ(unfilled.run("single_score_filter", {"in"}, {"out"}, {"t"}), -1);
    EXPECT_EQ(unfilled.kv.fields.count("out"), 0u);
}

TEST(OrderRules, ScoreFilterOutputCountAgainstLists) {
    RuleBench bench;
    bench.literal("t", "0.5");
    bench.kv.fields["a"] = {item("a1", .9f), item("a2", .1f)};
    bench.kv.fields["b"] = {item("b1", .9f)};
    // Fewer outputs than lists: no list may be dropped unseen, so nothing is written.
    EXPECT_EQ(bench.run("single_score_filter", {"a", "b"}, {"a"}, {"t"}), -1);
    // "a2" with 0.1 would be filtered out at 0.5, so its presence shows that not even the first
    // list was written.
    EXPECT_EQ(bench.texts("a"), Texts({"a1", "a2"}));
    // More outputs than lists: the surplus outputs are left alone.
    EXPECT_EQ(bench.run("single_score_filter", {"a"}, {"x", "y"}, {"t"}), 0);
    EXPECT_EQ(bench.texts("x"), Texts({"a1"}));
    EXPECT_EQ(bench.kv.fields.count("y"), 0u);
}

TEST(OrderRules, SetDefaultFillsEmptyFieldsFromTheOption) {
    RuleBench bench;
    const std::string unknown = "\xE6\x9C\xAA\xE7\x9F\xA5";
    bench.dir.write_text("default.txt", unknown + "\n");
    general_vert_conf_set option;
    ASSERT_EQ(qal_lunvek::load_general_vert_conf(bench.dir.path() + "/default.txt", option), 0);
    bench.options["d"] = option;
    bench.packet.set_element("conf_content", bench.options);
    bench.kv.fields["b"] = {item("x", .7f)};

    EXPECT_EQ(bench.run("single_set_default", {"a", "b"}, {"a", "b"}, {"absent", "d"}), 0);
    ASSERT_EQ(bench.kv.fields.at("a").size(), 1u);
    const OcrResult& filled = bench.kv.fields.at("a")[0];
    EXPECT_EQ(filled.text, unknown);
    EXPECT_EQ(filled.raw_text, unknown);
    // One zero for each byte, not for each character: two characters of three bytes give six.
    EXPECT_EQ(filled.char_probs, std::vector<float>(6, 0.0f));
    EXPECT_EQ(filled.score, 0.0f);
    EXPECT_EQ(filled.det_id, 0);
    EXPECT_EQ(filled.coords, kNoBox);
    EXPECT_EQ(bench.texts("b"), Texts({"x"}));
    EXPECT_EQ(bench.kv.fields.at("b")[0].score, .7f);

    // A single missing field has no list to fill; no option found or listed fails as well.
    EXPECT_EQ(bench.run("single_set_default", {"c"}, {"c"}, {"d"}), -1);
    // The filled field "b" supplies a list here, so the option that cannot be found is what makes
    // the rule fail.
    EXPECT_EQ(bench.run("single_set_default", {"c", "b"}, {"c", "b"}, {"absent"}), -1);
    EXPECT_EQ(bench.run("single_set_default", {"c", "b"}, {"c", "b"}, {}), -1);
    EXPECT_EQ(bench.kv.fields.count("c"), 0u);
}

TEST(OrderRules, SelectFieldsOnOneList) {
    struct SelectCase {
        const char* flag;  // null: no option key
        int status;
        Texts expected;  // "out" held "prior"
    };
    // Positions count from 0, so "1" and "001" both take "a", while "3" and "5" lie past the three
    // results and give one empty text. Numbers too large for 32 or 64 bits are treated as out of
    // range too. Digits mixed with other characters fail; an unknown word without digits leaves
    // the output alone with status 0. MAX_LENGHT is matched in exactly this spelling.
    const SelectCase cases[] = {
        {"MAX_SCORE", 0, {"a"}},
        {"MAX_LENGHT", 0, {"abc"}},
        {nullptr, 0, {"abc"}},
        {"1", 0, {"a"}},
        {"001", 0, {"a"}},
        {"5", 0, {""}},
        {"3", 0, {""}},
        {"1a", -1, {"prior"}},
        {"MAX_SCORE2", -1, {"prior"}},
        {"ZZZ", 0, {"prior"}},
        {"", 0, {"prior"}},
        {"99999999999", 0, {""}},
        {"999999999999999999999999999999", 0, {""}},
    };
    for (const SelectCase& c : cases) {
        RuleBench bench;
        bench.kv.fields["in"] = {item("ab", .5f), item("a", .9f), item("abc", .7f)};
        bench.kv.fields["out"] = {item("prior")};
        Texts conf_key;
        if (c.flag != nullptr) {
            bench.literal("flag", c.flag);
            conf_key = {"flag"};
        }
        testing::internal::CaptureStdout();
        EXPECT_EQ(bench.run("single_select_fields", {"in"}, {"out"}, conf_key), c.status) << c.flag;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(bench.texts("out"), c.expected) << c.flag;
        // The null flag belongs to a case with status 0, so no null pointer is appended to the
        // string below.
        if (c.status != 0) {
            EXPECT_NE(printed.find(std::string("input #") + c.flag + "# is not a valid number!!"), std::string::npos);
        }
    }
}

TEST(OrderRules, SelectFieldsMovesTheChosenFieldFirst) {
    struct FieldsCase {
        const char* flag;
        bool b_empty;
        Texts x, y, z;
    };
    // The chosen field trades places with the first and the others do not shift: flag "2" turns a,
    // bb, c into c, bb, a. Unknown words and positions out of range keep the order. In the last
    // case B is empty, and A stays first although C has the better score, .75 against .7.
    const FieldsCase cases[] = {
        {"MAX_SCORE", false, {"bb"}, {"a"}, {"c"}},
        {"MAX_LENGHT", false, {"bb"}, {"a"}, {"c"}},
        {"2", false, {"c"}, {"bb"}, {"a"}},
        {"0", false, {"a"}, {"bb"}, {"c"}},
        {"3", false, {"a"}, {"bb"}, {"c"}},
        {"99999999999", false, {"a"}, {"bb"}, {"c"}},
        {"ZZZ", false, {"a"}, {"bb"}, {"c"}},
        {"MAX_SCORE", true, {"a"}, {"<missing>"}, {"c"}},
    };
    for (const FieldsCase& c : cases) {
        RuleBench bench;
        bench.literal("flag", c.flag);
        bench.kv.fields["A"] = {item("a", .7f)};
        bench.kv.fields["B"] = {item("bb", .8f)};
        if (c.b_empty) bench.kv.fields["B"].clear();
        bench.kv.fields["C"] = {item("c", .75f)};
        EXPECT_EQ(bench.run("single_select_fields", {"A", "B", "C"}, {"X", "Y", "Z"}, {"flag"}), 0) << c.flag;
        EXPECT_EQ(bench.texts("X"), c.x) << c.flag;
        EXPECT_EQ(bench.texts("Y"), c.y) << c.flag;
        EXPECT_EQ(bench.texts("Z"), c.z) << c.flag;
    }

    // A position whose field's first text is empty is not chosen.
    RuleBench bench;
    bench.literal("flag", "1");
    bench.kv.fields["A"] = {item("a")};
    bench.kv.fields["B"] = {item("")};
    EXPECT_EQ(bench.run("single_select_fields", {"A", "B"}, {"X", "Y"}, {"flag"}), 0);
    EXPECT_EQ(bench.texts("X"), Texts({"a"}));
}

// Removal takes no output names. A name the record lacks is reported on stdout without failing the
// rule, and it is entered in removed_keys all the same.
TEST(OrderRules, RemoveKeyErasesFieldsAndRecordsThemInTheStageTable) {
    RuleBench bench;
    bench.kv.fields["a"] = {item("1")};
    bench.kv.fields["b"] = {item("2")};
    testing::internal::CaptureStdout();
    EXPECT_EQ(bench.run("single_remove_key", {"a", "missing"}, {}), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("key :missing not exist!!"), std::string::npos);
    ASSERT_EQ(bench.kv.fields.size(), 1u);
    EXPECT_EQ(bench.kv.fields.count("b"), 1u);
    EXPECT_EQ(bench.ability.class_table().removed_keys.count("a"), 1u);
    EXPECT_EQ(bench.ability.class_table().removed_keys.count("missing"), 1u);
}

}  // namespace
}  // namespace lunvek_test
