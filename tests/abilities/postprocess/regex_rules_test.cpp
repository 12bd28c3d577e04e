/*
 * Tests the rules that search, check and replace text by regular expressions taken from options.
 * Each test loads patterns into a bench, fills record fields, runs a rule by name and compares the
 * output field. The failure tests rely on the rules being all or nothing: a pattern that does not
 * compile, a search that hits a limit or a broken text returns -1 and leaves the record alone. The
 * last tests fix the meaning of white space and dot, and run a long repetition on a small stack.
 */
#include <gtest/gtest.h>

#include "abilities/postprocess/rule_test_bench.h"
#include "support/small_stack_thread.h"

namespace lunvek_test {
namespace {

using qal_lunvek::general_vert_conf_set;

// A pattern option as a one-column option file gives it.
void pattern_option(RuleBench& bench, const std::string& key, const std::string& pattern) {
    // The bench keeps its option map between calls and the whole map is stored again after each
    // change, so options added earlier stay loaded beside the new one.
    bench.options[key].single_set = {pattern};
    bench.packet.set_element("conf_content", bench.options);
}

// (pattern, replacement, default) lines as a three-column option file gives them.
void triple_option(RuleBench& bench, const std::string& key, const std::vector<Texts>& lines) {
    general_vert_conf_set& option = bench.options[key];
    for (const Texts& line : lines) {
        // The pattern and its pair share an index across the two lists, so both must grow
        // together. Lines are appended, so a second call with the same key extends the option
        // instead of replacing it.
        option.single_set.push_back(line[0]);
        option.pair_set.emplace_back(line[1], line[2]);
    }
    bench.packet.set_element("conf_content", bench.options);
}

TEST(RegexRules, SearchAndCheckUseTheFirstPatternFound) {
    RuleBench bench;
    pattern_option(bench, "digits", "\\d+");
    pattern_option(bench, "year", "\\d{4}");
    bench.kv.fields["f"] = {item("A12B345", 0.6f), item("xyz")};
    // The absent key is skipped and digits is used; year comes too late to matter. All matches in
    // a text are joined, so 12 and 345 from A12B345 give 12345.
    EXPECT_EQ(bench.run("single_re_search", {"f"}, {"found"}, {"absent", "digits", "year"}), 0);
    EXPECT_EQ(bench.texts("found"), (Texts{"12345", ""}));  // a result without a match stays, empty
    EXPECT_FLOAT_EQ(bench.kv.fields["found"][0].score, 0.6f);
    bench.kv.fields["d"] = {item("No.2023-05"), item("abc")};
    // Unlike the search, the check keeps the original text where nothing matches, so abc survives.
    EXPECT_EQ(bench.run("single_re_check", {"d"}, {"checked"}, {"year", "digits"}), 0);
    EXPECT_EQ(bench.texts("checked"), (Texts{"2023", "abc"}));
    EXPECT_EQ(bench.texts("f"), (Texts{"A12B345", "xyz"}));
}

TEST(RegexRules, ReplaceAndConditionReplaceUseTheirTriples) {
    RuleBench bench;
    // A star in the replacement stands for the matched text, so A12 gives No.12. Only the first
    // line counts: AB has no digits and takes that line's default, none.
    triple_option(bench, "no", {{"\\d+", "No.*", "none"}, {"x", "y", "z"}});
    // For the condition rule the second column is what the match has to equal and the third is
    // what replaces it. Lines apply in order, each to the result of the one before: A becomes B,
    // then B becomes C.
    triple_option(bench, "chain", {{"A", "A", "B"}, {"B", "B", "C"}});
    triple_option(bench, "wrap", {{"\\d+", "*", "<*>"}});
    bench.kv.fields["f"] = {item("A12"), item("AB")};
    EXPECT_EQ(bench.run("single_re_replace", {"f"}, {"r"}, {"no"}), 0);
    EXPECT_EQ(bench.texts("r"), (Texts{"No.12", "none"}));
    bench.kv.fields["g"] = {item("A"), item("12-12")};
    EXPECT_EQ(bench.run("single_condition_replace", {"g"}, {"c"}, {"chain"}), 0);
    EXPECT_EQ(bench.texts("c"), (Texts{"C", "12-12"}));
    // A star as the condition accepts whatever matched, and every match is replaced, not just the
    // first. A text without a match stays as it is.
    EXPECT_EQ(bench.run("single_condition_replace", {"g"}, {"w"}, {"wrap"}), 0);
    EXPECT_EQ(bench.texts("w"), (Texts{"A", "<12>-<12>"}));
}

// Every way a regex rule can fail leaves the record as it was; a bad pattern or a limit hit also
// prints a line naming the pattern.
TEST(RegexRules, FailuresLeaveTheRecordUnchanged) {
    // Nested repetition can split thirty digits in 2^29 ways, and the closing letter makes every
    // one of them fail at the end anchor, so the search has to be stopped by a limit.
    const std::string runaway_text = std::string(30, '1') + "a";
    const struct {
        const char* rule;
        bool triples;
    } rules[] = {{"single_re_search", false},
                 {"single_re_check", false},
                 {"single_re_replace", true},
                 {"single_condition_replace", true}};
    for (const auto& r : rules) {
        for (const char* pattern : {"(", "(\\d+)+$"}) {
            RuleBench bench;
            if (r.triples) triple_option(bench, "p", {{pattern, "*", "d"}});
            else pattern_option(bench, "p", pattern);
            bench.literal("literal", "\\d+");
            // The harmless text comes first and the output is the input field. With the condition
            // rule the second pattern would turn 12 into d, so a write made before the second text
            // fails would be seen.
            bench.kv.fields["f"] = {item("12"), item(runaway_text)};
            testing::internal::CaptureStdout();
            EXPECT_EQ(bench.run(r.rule, {"f"}, {"f"}, {"p"}), -1) << r.rule << pattern;
            const std::string printed = testing::internal::GetCapturedStdout();
            EXPECT_NE(printed.find(std::string("pattern ") + pattern), std::string::npos) << r.rule << pattern;
            EXPECT_EQ(bench.texts("f"), (Texts{"12", runaway_text})) << r.rule << pattern;
            // A literal option holds no pattern; no option key, no option, no list, or no outputs.
            EXPECT_EQ(bench.run(r.rule, {"f"}, {"f"}, {"literal"}), -1) << r.rule;
            EXPECT_EQ(bench.run(r.rule, {"f"}, {"f"}, {}), -1) << r.rule;
            EXPECT_EQ(bench.run(r.rule, {"f"}, {"f"}, {"absent"}), -1) << r.rule;
            EXPECT_EQ(bench.run(r.rule, {"missing"}, {"f"}, {"p"}), -1) << r.rule;
            bench.kv.fields["g"] = {item("\xFF")};
            EXPECT_EQ(bench.run(r.rule, {"g"}, {"g"}, {"p"}), -1) << r.rule;
            EXPECT_EQ(bench.texts("f"), (Texts{"12", runaway_text})) << r.rule;
            EXPECT_EQ(bench.texts("g"), (Texts{"\xFF"})) << r.rule;
        }
    }
}

// A pattern the grammar rejects fails its step with the compiler's message, even where it could
// close the search's own wrapper; balanced groups and escapes keep their meaning.
TEST(RegexRules, PatternsThatDoNotCompileOnTheirOwnFailTheirStep) {
    // Put between parentheses, the first two patterns would turn into valid ones that match their
    // texts, such as (a)(b) on zzab. The last two end in a lone backslash, which has nothing of
    // its own to escape.
    const struct {
        const char* pattern;
        const char* text;
    } rows[] = {{"a)(b", "zzab"}, {"x)|(?:y", "y"}, {"abc\\", "abc\\E"}, {"\\", "a\\Eb"}};
    for (const auto& row : rows) {
        for (const char* rule : {"single_re_search", "single_re_check"}) {
            RuleBench bench;
            pattern_option(bench, "p", row.pattern);
            bench.kv.fields["f"] = {item(row.text)};
            testing::internal::CaptureStdout();
            EXPECT_EQ(bench.run(rule, {"f"}, {"out"}, {"p"}), -1) << rule << " " << row.pattern;
            const std::string printed = testing::internal::GetCapturedStdout();
            EXPECT_NE(printed.find(std::string("pattern ") + row.pattern + " does not compile"), std::string::npos)
                << rule << " " << row.pattern << "\n" << printed;
            EXPECT_EQ(bench.kv.fields.count("out"), 0u) << rule << " " << row.pattern;
            EXPECT_EQ(bench.texts("f"), (Texts{row.text})) << rule << " " << row.pattern;
        }
    }
    RuleBench bench;
    pattern_option(bench, "groups", "(a)(b)");
    // After C++ unescaping the pattern is abc, two backslashes and E, which matches the literal
    // text abc\E.
    pattern_option(bench, "escaped", "abc\\\\E");
    bench.kv.fields["f"] = {item("zzab"), item("abc\\E")};
    EXPECT_EQ(bench.run("single_re_search", {"f"}, {"found"}, {"groups"}), 0);
    EXPECT_EQ(bench.texts("found"), (Texts{"ab", "ab"}));
    EXPECT_EQ(bench.run("single_re_check", {"f"}, {"checked"}, {"escaped"}), 0);
    EXPECT_EQ(bench.texts("checked"), (Texts{"zzab", "abc\\E"}));
}

// A pattern whose search would take a minute ends at the budget: -1, the record unchanged.
TEST(RegexRules, ASearchThatRunsOutOfBudgetFailsTheRule) {
    // The text holds no 3, so a match is impossible, but its long runs of ones satisfy the first
    // part of the pattern from many starting points and with many lengths of the repetition before
    // each attempt fails.
    const std::string pattern = std::string(1654, '1') + "+" + std::string(305, '1') + "3" + std::string(1582, '1');
    const std::string text = std::string(4121, '1') + std::string(119, '\x18') + std::string(197, '1') + "\x11" +
                             std::string(5963, '1') + "MAR2019";
    RuleBench bench;
    pattern_option(bench, "p", pattern);
    bench.kv.fields["f"] = {item(text), item("12")};
    testing::internal::CaptureStdout();
    EXPECT_EQ(bench.run("single_re_check", {"f"}, {"f"}, {"p"}), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("limit hit"), std::string::npos);
    EXPECT_EQ(bench.texts("f"), (Texts{text, "12"}));
}

// White space and dot as ECMAScript has them, through the rules.
TEST(RegexRules, WhiteSpaceAndDotAreEcmaScripts) {
    RuleBench bench;
    pattern_option(bench, "words", "\\S+");
    triple_option(bench, "three", {{"^.{3}$", "ok", "bad"}});
    // The literal is split before B because a hex escape would otherwise take the B as another
    // digit. The bytes form one ideographic space, which counts as white space, so the search
    // joins A and B.
    bench.kv.fields["f"] = {item("A\xE3\x80\x80" "B"), item("A\rB"), item("A-B")};
    EXPECT_EQ(bench.run("single_re_search", {"f"}, {"joined"}, {"words"}), 0);
    EXPECT_EQ(bench.texts("joined"), (Texts{"AB", "AB", "A-B"}));
    EXPECT_EQ(bench.run("single_re_replace", {"f"}, {"checked"}, {"three"}), 0);
    // Dot takes a whole character, so the first text counts as three although it has five bytes.
    // It does not match a carriage return, which makes the second text bad.
    EXPECT_EQ(bench.texts("checked"), (Texts{"ok", "bad", "ok"}));
}

TEST(RegexRules, LongRepetitionOnASmallStackGivesTheWholeText) {
    RuleBench bench;
    pattern_option(bench, "p", "(a|b)*c");
    // An engine that recursed once per repetition would go 5000 levels deep here, which a stack of
    // 256 KiB may not hold.
    const std::string text = std::string(5000, 'a') + "c";
    bench.kv.fields["f"] = {item(text)};
    // The start value differs from both 0 and -1, so a rule that never ran cannot pass for one
    // that returned.
    int result = -2;
    ASSERT_TRUE(run_on_small_stack(256 * 1024, [&] { result = bench.run("single_re_check", {"f"}, {"out"}, {"p"}); }));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(bench.texts("out"), (Texts{text}));
}

}  // namespace
}  // namespace lunvek_test
