/*
 * Runs the rules that join, pool and split text fragments, and calls the merge helpers directly
 * where exact geometry matters. Most tests fill `bench.kv.fields`, set options or an angle on the
 * bench, run a rule by name and read the output field back from the same record. A box is eight
 * floats, four corners as x, y pairs going from top left to top right, bottom right and bottom
 * left. After a refused run the tests look at the record again, since no output field may appear.
 */
#include "abilities/postprocess/rules/merge_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "abilities/postprocess/rule_test_bench.h"

namespace lunvek_test {
namespace {

using qal_lunvek::calcu_theta;
using qal_lunvek::entity_merge;
using qal_lunvek::merge_fields;
using qal_lunvek::need_merge;

// Eight times -1 is the box of a result that has none; merges without a single box and missing
// split pieces are expected to carry it.
const std::vector<float> kNoBox(8, -1.0f);

OcrResult fragment(const std::string& text, std::vector<float> quad, float score = 0.5f, int key = 1) {
    OcrResult r = item(text, score, std::move(quad));
    r.det_id = key;
    return r;
}

// A 50 x 20 box whose top edge starts at (x, y) and runs at `angle` radians.
std::vector<float> tilted(float x, float y, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The side (-20 s, 20 c) is the top edge turned by a right angle and scaled to 20, so angle 0
    // gives the upright box {x, y, x + 50, y, x + 50, y + 20, x, y + 20}.
    return {x, y, x + 50 * c, y + 50 * s, x + 50 * c - 20 * s, y + 50 * s + 20 * c, x - 20 * s, y + 20 * c};
}

TEST(MultiFieldsMerge, JoinsNeighbouringFragmentsInReadingOrder) {
    struct JoinCase {
        const char* what;
        std::vector<OcrResult> stored;
        const char* order;  // null: no option key (top to bottom)
        bool has_theta;
        float theta;
        Texts expected;
    };
    // The two line cases bracket the joining distance for boxes 20 high: a second line at y 35
    // leaves a gap of 15 and joins, one at y 45 leaves 25 and does not. For the published angle, B
    // sorts at 10 cos 0.5 - 100 sin 0.5, about -39, ahead of A at 0. In the case after it the
    // packet's angle is too small to count, so 0.5 has to come from the tilted boxes themselves.
    const JoinCase cases[] = {
        {"one line, left to right",
         {fragment("C", box(100, 0, 40, 24)), fragment("A", box(0, 0, 40, 20)), fragment("B", box(50, 0, 40, 20))},
         "SORT_X", true, 0.0f, {"ABC"}},
        {"lines 15 apart join", {fragment("2", box(0, 35, 100, 20)), fragment("1", box(0, 0, 100, 20))}, nullptr,
         false, 0.0f, {"12"}},
        {"lines 25 apart stay apart", {fragment("1", box(0, 0, 100, 20)), fragment("2", box(0, 45, 100, 20))},
         nullptr, false, 0.0f, {"1", "2"}},
        // Along a line tilted by 0.5 rad B comes first; adding the sine term (or no angle) gives AB.
        {"published angle", {fragment("A", box(0, 0, 50, 20)), fragment("B", box(100, 10, 50, 20))}, nullptr, true,
         0.5f, {"BA"}},
        {"an angle under 1e-5 is the list's own",
         {fragment("A", tilted(0, 0, 0.5f)), fragment("B", tilted(100, 10, 0.5f))}, "SORT_Y", true, 0.000001f,
         {"BA"}},
        {"left to right along the angle",
         {fragment("A", box(0, 0, 50, 20)), fragment("B", box(20, 60, 50, 20))}, "SORT_X", true, 0.5f,
         {"B", "A"}},
        {"another order keeps the stored one",
         {fragment("B", box(50, 0, 40, 20)), fragment("A", box(0, 0, 40, 20))}, "NONE", false, 0.0f, {"BA"}},
        {"one fragment", {fragment("A", box(0, 0, 40, 20))}, "SORT_X", false, 0.0f, {"A"}},
    };
    for (const JoinCase& c : cases) {
        RuleBench bench;
        bench.kv.fields["f"] = c.stored;
        // Left empty when the case names no order, which makes the rule fall back to sorting from
        // top to bottom.
        Texts conf_key;
        if (c.order != nullptr) {
            bench.literal("order", c.order);
            conf_key = {"order"};
        }
        if (c.has_theta) bench.packet.set_element<float>("theta", c.theta);
        // The second pair of names has no stored field; it must neither fail the rule nor create
        // an output.
        EXPECT_EQ(bench.run("single_multi_fields_merge", {"f", "empty"}, {"g", "empty"}, conf_key), 0) << c.what;
        EXPECT_EQ(bench.texts("g"), c.expected) << c.what;
        EXPECT_EQ(bench.kv.fields.count("empty"), 0u) << c.what;
    }
}

TEST(MultiFieldsMerge, MergedResultKeepsTheFirstFragment) {
    RuleBench bench;
    bench.literal("order", "SORT_X");
    OcrResult a = fragment("A", box(0, 0, 40, 20), 0.8f, 3);
    a.char_probs = {0.25f};
    a.raw_text = "raw";
    // A is stored second but sorts first by x, so the merged result must take its score, key,
    // probabilities and raw text from A and not from the first stored fragment. Input and output
    // are the same field, so the three fragments are replaced by one.
    bench.kv.fields["f"] = {fragment("C", box(100, 0, 40, 24), 0.1f, 5), a, fragment("B", box(50, 0, 40, 20))};
    ASSERT_EQ(bench.run("single_multi_fields_merge", {"f"}, {"f"}, {"order"}), 0);
    ASSERT_EQ(bench.kv.fields.at("f").size(), 1u);
    const OcrResult& merged = bench.kv.fields.at("f")[0];
    EXPECT_EQ(merged.text, "ABC");
    // The x values and the top edge come from A, the lower y values from the last fragment: C is
    // 24 high, so the bottom is 24 and not A's 20, while the right side stays at 40 although C
    // reaches 140.
    EXPECT_EQ(merged.coords, std::vector<float>({0, 0, 40, 0, 40, 24, 0, 24}));
    EXPECT_EQ(merged.score, 0.8f);
    EXPECT_EQ(merged.det_id, 3);
    EXPECT_EQ(merged.char_probs, std::vector<float>({0.25f}));
    EXPECT_EQ(merged.raw_text, "raw");
}

// Only the top edge matters here: it runs from (0, 0) to a point 100 away at `angle`, and the
// lower corners are left at zero.
OcrResult with_angle(float angle) { return item("", 0, {0, 0, 100 * std::cos(angle), 100 * std::sin(angle), 0, 0, 0, 0}); }

TEST(MultiFieldsMerge, CalcuThetaIsTheTrimmedMeanOfTopEdges) {
    // With four angles the smallest and the largest are dropped: 0.01 and 0.5 go, and 0.02 and
    // 0.03 average to 0.025, where a plain mean would give 0.14. One or two angles are averaged
    // whole, and an empty list gives 0.
    const std::pair<std::vector<float>, float> rows[] = {
        {{}, 0.0f}, {{0.1f}, 0.1f}, {{0.1f, 0.3f}, 0.2f}, {{0.01f, 0.02f, 0.5f, 0.03f}, 0.025f}};
    for (const auto& row : rows) {
        std::vector<OcrResult> list;
        for (float a : row.first) list.push_back(with_angle(a));
        EXPECT_NEAR(calcu_theta(list), row.second, 1e-6f) << row.first.size() << " angles";
    }
}

// Short quadrilaterals: missing values read as -1, none is written past the end (ASan checks).
TEST(MultiFieldsMerge, ShortQuadrilateralsAreReadAsMissingCorners) {
    const OcrResult full = fragment("F", box(0, 0, 40, 20));
    const OcrResult short_quad = fragment("S", {0, 0, 40, 0, 40});
    // The short box reaches (-1, -1), where a boxless fragment lies.
    EXPECT_TRUE(need_merge(short_quad, fragment("x", {})));
    // The missing lower corners of R do not keep it from joining a box whose right side is only 10
    // away.
    EXPECT_TRUE(need_merge(full, fragment("R", {50, 0, 90, 0})));
    // A NaN in a corner must end in a plain refusal to merge.
    EXPECT_FALSE(need_merge(full, fragment("N", {50, NAN, 90, 0, 90, 20, 50, 20})));

    // A first fragment with fewer than eight values keeps its box exactly as it is, five values
    // here, while the texts are still joined.
    const OcrResult first_short = merge_fields({short_quad, full});
    EXPECT_EQ(first_short.text, "SF");
    EXPECT_EQ(first_short.coords, short_quad.coords);
    // Here the first box is complete and the last one lacks its lower corners, so the lower y
    // values become -1.
    const OcrResult last_short = merge_fields({full, fragment("T", {0, 30, 40, 30})});
    EXPECT_EQ(last_short.coords, std::vector<float>({0, 0, 40, 0, 40, -1, 0, -1}));

    // Each corner takes its own extremes, with absent values counted as -1: the top right x is the
    // larger of 40 and 140, the bottom right x the larger of 40 and -1, and the bottom left x the
    // smaller of 0 and -1.
    const OcrResult enclosed = entity_merge({full, fragment("T", {100, 5, 140, 5})}, "**");
    EXPECT_EQ(enclosed.coords, std::vector<float>({0, 0, 140, 0, 40, 20, -1, 20}));
}

TEST(EntityMerge, PatternAndEnclosure) {
    RuleBench bench;
    // Each "*" takes the text of one input field. The rule works by position: the first results of
    // a, b and c make "12-5-3", and the second ones make "7-8-" because c has no second result and
    // its "*" becomes empty.
    bench.literal("re", "*-*-*");
    bench.kv.fields["a"] = {fragment("12", box(0, 0, 10, 10), 0.9f, 7), fragment("7", box(0, 20, 10, 10))};
    bench.kv.fields["b"] = {fragment("5", box(20, 5, 10, 10)), fragment("8", box(20, 20, 10, 10))};
    bench.kv.fields["c"] = {item("3")};  // no box
    ASSERT_EQ(bench.run("single_merge", {"a", "b", "c"}, {"out"}, {"re"}), 0);
    EXPECT_EQ(bench.texts("out"), Texts({"12-5-3", "7-8-"}));
    const std::vector<OcrResult>& out = bench.kv.fields.at("out");
    // Results without a box take no part in the enclosure.
    EXPECT_EQ(out[0].coords, std::vector<float>({0, 0, 30, 0, 30, 15, 0, 15}));
    EXPECT_EQ(out[1].coords, std::vector<float>({0, 20, 30, 20, 30, 30, 0, 30}));
    EXPECT_EQ(out[0].score, 0.9f);
    EXPECT_EQ(out[0].det_id, 7);

    EXPECT_EQ(entity_merge({item("x"), item("y")}, "*+*").coords, kNoBox);
    EXPECT_EQ(entity_merge({item("x"), item("y")}, "*+*").text, "x+y");
    // A "*" without a result left for it becomes empty, and the multi-byte character after it is
    // copied whole.
    EXPECT_EQ(entity_merge({item("x")}, "**\xE4\xBA\xAC").text, "x\xE4\xBA\xAC");
    EXPECT_EQ(entity_merge({}, "*").coords, kNoBox);
}

TEST(EntityMerge, DefaultPatternAndFailures) {
    RuleBench bench;
    bench.kv.fields["a"] = {item("ab")};
    bench.kv.fields["b"] = {item("cd")};
    EXPECT_EQ(bench.run("single_merge", {"a", "b"}, {"out"}), 0);
    EXPECT_EQ(bench.texts("out"), Texts({"abcd"}));
    // Inputs without results are no error: the rule returns 0 and creates no field.
    EXPECT_EQ(bench.run("single_merge", {"x", "y"}, {"none"}), 0);
    EXPECT_EQ(bench.kv.fields.count("none"), 0u);

    bench.literal("re", "*-*");
    testing::internal::CaptureStdout();
    // The number of "*" must equal the number of input names, here two against three.
    EXPECT_EQ(bench.run("single_merge", {"a", "b", "c"}, {"bad"}, {"re"}), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("number * in merge_re(*-*) is not equal to 3"),
              std::string::npos);
    testing::internal::CaptureStdout();
    EXPECT_EQ(bench.run("single_merge", {"a", "b"}, {"bad", "worse"}, {"re"}), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("output size2 is unvalid"), std::string::npos);
    // The record holds a, b and the earlier "out"; neither failed run added a field.
    EXPECT_EQ(bench.kv.fields.size(), 3u);
}

TEST(MultiKeysMerge, PoolsFieldsInTheOrderAsked) {
    // By x the boxes stand at 10, 20 and 30 for b, c and a; by y at 0, 10 and 20 for c, a and b.
    // An empty or absent order keeps the order of the input names, then that of the stored
    // results. The texts are pooled but not joined.
    const std::pair<const char*, Texts> cases[] = {
        {"SORT_X", {"b", "c", "a"}}, {"SORT_Y", {"c", "a", "b"}}, {"", {"a", "b", "c"}}, {nullptr, {"a", "b", "c"}}};
    for (const auto& c : cases) {
        RuleBench bench;
        bench.kv.fields["p"] = {fragment("a", box(30, 10, 5, 5))};
        bench.kv.fields["q"] = {fragment("b", box(10, 20, 5, 5)), fragment("c", box(20, 0, 5, 5))};
        Texts conf_key;
        if (c.first != nullptr) {
            bench.literal("order", c.first);
            conf_key = {"order"};
        }
        EXPECT_EQ(bench.run("single_multi_keys_merge", {"p", "missing", "q"}, {"out"}, conf_key), 0);
        EXPECT_EQ(bench.texts("out"), c.second) << (c.first ? c.first : "no key");
        // Pooling has exactly one destination, so two output names are refused.
        EXPECT_EQ(bench.run("single_multi_keys_merge", {"p", "q"}, {"x", "y"}, conf_key), -1);
        EXPECT_EQ(bench.kv.fields.count("x"), 0u);
    }
}

TEST(Split, CutsTextsAtTheSeparator) {
    struct SplitCase {
        const char* text;
        const char* separator;  // null: no option key (one space)
        size_t outputs;
        Texts expected;  // the texts of outputs 0, 1, ... in order
    };
    // Empty pieces are dropped, so " A  B " gives A and B. Pieces beyond the outputs are lost, as
    // with C in "A B C", and outputs beyond the pieces get the empty text. The separator is
    // matched as a whole: the single "-" in "A-B--C" does not cut.
    const SplitCase cases[] = {
        {"A B C", nullptr, 2, {"A", "B"}},
        {"A", nullptr, 3, {"A", "", ""}},
        {" A  B ", nullptr, 2, {"A", "B"}},
        {"A--B", "--", 2, {"A", "B"}},
        {"A-B--C", "--", 2, {"A-B", "C"}},
        {"\xE4\xBA\xAC\xE3\x80\x81\xE6\xB4\xA5", "\xE3\x80\x81", 2, {"\xE4\xBA\xAC", "\xE6\xB4\xA5"}},
    };
    for (const SplitCase& c : cases) {
        RuleBench bench;
        OcrResult source = fragment(c.text, box(1, 2, 3, 4), 0.7f, 9);
        bench.kv.fields["in"] = {source};
        Texts conf_key;
        if (c.separator != nullptr) {
            bench.literal("sep", c.separator);
            conf_key = {"sep"};
        }
        Texts output;
        for (size_t i = 0; i < c.outputs; ++i) output.push_back("o" + std::to_string(i));
        EXPECT_EQ(bench.run("single_split", {"in"}, output, conf_key), 0) << c.text;
        Texts got;
        for (const std::string& name : output) {
            // One input result puts one result into each output, even where no piece is left for
            // it.
            ASSERT_EQ(bench.kv.fields.at(name).size(), 1u) << c.text;
            const OcrResult& piece = bench.kv.fields.at(name)[0];
            got.push_back(piece.text);
            // A piece is a copy of its source; a missing piece is a record of the empty text.
            EXPECT_EQ(piece.score, piece.text.empty() ? 0.0f : 0.7f) << c.text;
            EXPECT_EQ(piece.coords, piece.text.empty() ? kNoBox : source.coords) << c.text;
        }
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(Split, EmptySeparatorAndBadTextLeaveTheRecordAlone) {
    RuleBench bench;
    bench.kv.fields["in"] = {item("A B")};
    bench.options["file"].single_set = {"x"};  // an option read from a file has no literal
    bench.packet.set_element("conf_content", bench.options);
    // An absent key and an option without a literal both yield an empty separator, which cannot
    // cut anything and fails the rule.
    EXPECT_EQ(bench.run("single_split", {"in"}, {"in"}, {"absent"}), -1);
    EXPECT_EQ(bench.run("single_split", {"in"}, {"in"}, {"file"}), -1);
    EXPECT_EQ(bench.texts("in"), Texts({"A B"}));

    // Two inputs are reported and both split.
    bench.kv.fields["more"] = {item("C D")};
    EXPECT_EQ(bench.run("single_split", {"in", "more"}, {"x", "y"}), 0);
    // Outputs go by piece number, not by input: x collects the first piece of each input and y the
    // second.
    EXPECT_EQ(bench.texts("x"), Texts({"A", "C"}));
    EXPECT_EQ(bench.texts("y"), Texts({"B", "D"}));

    bench.kv.fields["bad"] = {item("A \xFF")};
    // The rule is called on the ability itself and its exception is expected here. It must come
    // before the first write, as "bad" is also an output and would otherwise be lost.
    EXPECT_THROW(bench.ability.single_split({"bad"}, {"bad", "z"}, bench.packet, {}), std::range_error);
    EXPECT_EQ(bench.texts("bad"), Texts({"A \xFF"}));
    EXPECT_EQ(bench.kv.fields.count("z"), 0u);
}

}  // namespace
}  // namespace lunvek_test
