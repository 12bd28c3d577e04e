/*
 * Runs the character filtering and rewriting rules by name through RuleBench, which holds the
 * record, the options and the packet. The rules differ in where their results go: some rewrite
 * their input fields and take no notice of the output names, some copy one field to one output,
 * and some turn whole lists into output lists. Each test checks the output fields and, where it
 * matters, that inputs and scores stay as they were.
 */
#include <gtest/gtest.h>

#include "abilities/postprocess/rule_test_bench.h"

namespace lunvek_test {
namespace {

const std::string kJing = "\xE4\xBA\xAC";  // 京

// A result whose characters are all filtered out stays in the list as an empty text: "abc" becomes
// "" and the list keeps its two entries. Missing and empty fields do not make the rule fail.
TEST(CharClassRules, InPlaceRulesRewriteEveryResultAndSkipMissingFields) {
    RuleBench bench;
    bench.kv.fields["a"] = {item("ab12c3", 0.7f), item("abc")};
    bench.kv.fields["empty"] = {};
    bench.kv.fields["c"] = {item(kJing + "A1" + kJing)};
    EXPECT_EQ(bench.run("single_only_digit", {"missing", "empty", "a"}, {}), 0);
    EXPECT_EQ(bench.texts("a"), (Texts{"123", ""}));
    EXPECT_FLOAT_EQ(bench.kv.fields["a"][0].score, 0.7f);
    // The output name is given on purpose. An in-place rule writes back to "c" and must not create
    // "ignored".
    EXPECT_EQ(bench.run("single_only_chinese", {"missing", "c"}, {"ignored"}), 0);
    EXPECT_EQ(bench.texts("c"), (Texts{kJing + kJing}));
    EXPECT_EQ(bench.texts("ignored"), (Texts{"<missing>"}));
}

// The é bytes show that upper-casing leaves that letter alone. single_upper_alphabet also filters:
// 京A·12345 loses the Chinese character and the dot and becomes A12345. The literal in that row is
// split because a hex escape would otherwise take the digits after it as its own.
TEST(CharClassRules, CopyRulesWriteTransformedCopiesToTheOutputs) {
    const struct {
        const char* rule;
        std::string text;
        std::string expected;
    } rows[] = {
        {"single_to_lower_alphabet", "ABC" + kJing, "abc" + kJing},
        {"single_to_upper_alphabet", "abc\xC3\xA9", "ABC\xC3\xA9"},
        {"single_upper_alphabet", "ab12c3", "AB12C3"},
        {"single_upper_alphabet", kJing + "A\xC2\xB7" "12345", "A12345"},
        {"single_upper_alphabet_digit", "ab12c3", "AB12C3"},
    };
    for (const auto& row : rows) {
        RuleBench bench;
        bench.kv.fields["in"] = {item(row.text, 0.5f)};
        bench.kv.fields["second"] = {item("zz")};
        // With one output, the first input is copied, and neither the missing field nor "second"
        // adds anything to it.
        EXPECT_EQ(bench.run(row.rule, {"in", "missing", "second"}, {"out"}), 0) << row.rule;
        EXPECT_EQ(bench.texts("out"), (Texts{row.expected})) << row.rule;  // created; "second" dropped
        EXPECT_FLOAT_EQ(bench.kv.fields["out"][0].score, 0.5f);
        EXPECT_EQ(bench.texts("in"), (Texts{row.text})) << row.rule;
        EXPECT_EQ(bench.texts("second"), (Texts{"zz"})) << row.rule;
    }
}

TEST(CharClassRules, ListRulesNormaliseVinsAndCutToTheLengthOption) {
    RuleBench bench;
    bench.kv.fields["vin"] = {item("lfv2a-21k0 z3012345"), item("OQI")};
    EXPECT_EQ(bench.run("single_norm_vin", {"vin"}, {"vin_out"}), 0);
    EXPECT_EQ(bench.texts("vin_out"), (Texts{"LFV2A21K023012345", "001"}));
    EXPECT_EQ(bench.run("single_norm_vin", {"missing"}, {"vin_out"}), -1);

    bench.kv.fields["code"] = {item("1234567"), item("123456789"), item("123456789012")};
    // The entry "x" is not a number and is passed over. Each text is cut to the largest listed
    // length it reaches: 9 characters to 8, 12 characters to 10, while 7 characters are below both
    // and stay whole.
    bench.literal("lengths", "8,x,10");
    EXPECT_EQ(bench.run("single_get_fix_len_substr", {"code"}, {"cut"}, {"lengths"}), 0);
    EXPECT_EQ(bench.texts("cut"), (Texts{"1234567", "12345678", "1234567890"}));
    // No option key, or one naming no option: texts unchanged.
    EXPECT_EQ(bench.run("single_get_fix_len_substr", {"code"}, {"same"}), 0);
    EXPECT_EQ(bench.texts("same"), bench.texts("code"));
    EXPECT_EQ(bench.run("single_get_fix_len_substr", {"code"}, {"same2"}, {"absent"}), 0);
    EXPECT_EQ(bench.texts("same2"), bench.texts("code"));
    EXPECT_EQ(bench.run("single_get_fix_len_substr", {}, {"cut"}, {"lengths"}), -1);
}

// A text that is not UTF-8 anywhere in the inputs fails the rule before anything changes, whether
// the run calls it or a caller calls it directly.
TEST(CharClassRules, InvalidUtf8LeavesTheRecordAsItWas) {
    for (const char* rule : {"single_only_chinese", "single_get_fix_len_substr"}) {
        for (bool direct : {false, true}) {
            RuleBench bench;
            bench.literal("lengths", "1");
            // This valid field comes first, so a rule that wrote as it went would already have
            // changed it: either rule would turn 京a1 into 京 before meeting the bad byte in "b".
            bench.kv.fields["a"] = {item(kJing + "a1")};
            bench.kv.fields["b"] = {item(kJing + "b"), item("\xFF" + kJing)};
            const Texts input = {"a", "b"};
            const Texts output = {"a", "b"};
            int result = 0;
            if (!direct) result = bench.run(rule, input, output, {"lengths"});
            else if (std::string(rule) == "single_only_chinese")
                result = bench.ability.single_only_chinese(input, output, bench.packet, {"lengths"});
            else result = bench.ability.single_get_fix_len_substr(input, output, bench.packet, {"lengths"});
            EXPECT_EQ(result, -1) << rule << direct;
            EXPECT_EQ(bench.texts("a"), (Texts{kJing + "a1"})) << rule << direct;
            EXPECT_EQ(bench.texts("b"), (Texts{kJing + "b", "\xFF" + kJing})) << rule << direct;
        }
    }
}

}  // namespace
}  // namespace lunvek_test
