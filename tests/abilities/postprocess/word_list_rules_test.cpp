#include <gtest/gtest.h>

#include <utility>

#include "abilities/postprocess/rule_test_bench.h"

namespace lunvek_test {
namespace {

const std::string kMan = "\xE7\x94\xB7";       // 男
const std::string kWoman = "\xE5\xA5\xB3";     // 女
const std::string kSex = "\xE6\x80\xA7";       // 性
const std::string kOther = "\xE5\x88\xAB";     // 别
const std::string kBei = "\xE5\x8C\x97";       // 北
const std::string kJing = "\xE4\xBA\xAC";      // 京
const std::string kJingVariant = "\xE4\xBA\xB0";  // 亰
const std::string kShanghai = "\xE4\xB8\x8A\xE6\xB5\xB7";   // 上海
const std::string kGuangzhou = "\xE5\xB9\xBF\xE5\xB7\x9E";  // 广州

using Pairs = std::vector<std::pair<std::string, std::string>>;

void word_list(RuleBench& bench, const Texts& words) {
    bench.options["list"].single_set = words;
    bench.packet.set_element("conf_content", bench.options);
}

void pair_list(RuleBench& bench, const Pairs& pairs) {
    bench.options["list"].pair_set = pairs;
    bench.packet.set_element("conf_content", bench.options);
}

// One text through a rule with a word list: the text it ends as.
std::string one_text(const char* rule, const Texts& words, const std::string& text) {
    RuleBench bench;
    word_list(bench, words);
    bench.kv.fields["f"] = {item(text)};
    EXPECT_EQ(bench.run(rule, {"f"}, {}, {"list"}), 0);
    return bench.texts("f").front();
}

TEST(WordListRules, FilterKeepAndFuzzyTables) {
    const struct {
        const char* rule;
        Texts words;
        std::string text;
        std::string expected;
    } rows[] = {
        {"single_filter_unused_str", {"ab"}, "aabb", ""},  // the joined pieces are removed too
        {"single_filter_unused_str", {"a", "ab"}, "xab", "xb"},
        {"single_filter_unused_str", {"ab", "a"}, "xab", "x"},
        {"single_filter_unused_str", {"-", "\xC2\xB7"}, "A-12\xC2\xB7" "3", "A123"},
        {"single_keep_useful_str", {kMan, kWoman}, kMan + kSex, kMan},
        {"single_keep_useful_str", {kMan, kWoman}, kWoman + kMan, kWoman + kMan},
        {"single_keep_useful_str", {kMan, kWoman}, kSex + kOther, kMan},
        {"single_keep_useful_str", {kMan, kWoman}, "", kMan},
        {"single_keep_useful_str", {kMan + kSex, kWoman}, kMan + kSex, kMan + kSex},  // only by the fallback
        {"single_fuzzy_matching", {kBei + kJing, kShanghai}, kBei + kJingVariant, kBei + kJing},
        {"single_fuzzy_matching", {kBei + kJing, kShanghai}, kGuangzhou, kBei + kJing},  // a tie: the first
        {"single_fuzzy_matching", {kBei + kJing, kShanghai}, kShanghai, kShanghai},
        {"single_fuzzy_matching", {kBei + kJing, kShanghai}, "", kBei + kJing},
        {"single_fuzzy_matching", {"abc", "x"}, "xyz", "x"},  // a later word at a smaller distance
    };
    for (const auto& row : rows)
        EXPECT_EQ(one_text(row.rule, row.words, row.text), row.expected) << row.rule << " " << row.text;
}

TEST(WordListRules, ReplaceChangesTheFirstResultOnlyAndChainsPairs) {
    RuleBench bench;
    pair_list(bench, {{"O", "0"}});
    bench.kv.fields["f"] = {item("O1O"), item("OO")};
    EXPECT_EQ(bench.run("single_replace_str", {"f"}, {}, {"list"}), 0);
    EXPECT_EQ(bench.texts("f"), (Texts{"010", "OO"}));

    pair_list(bench, {{"A", "B"}, {"B", "C"}});
    bench.kv.fields["g"] = {item("A")};
    EXPECT_EQ(bench.run("single_replace_str", {"g"}, {}, {"list"}), 0);
    EXPECT_EQ(bench.texts("g"), (Texts{"C"}));
}

// A pair whose replacements never run out stops at the cap; the text keeps its value from before
// that pair and the later pairs still run.
TEST(WordListRules, ReplaceStopsAPairThatNeverEnds) {
    RuleBench bench;
    pair_list(bench, {{"x", "y"}, {"ab", "bbaa"}, {"y", "z"}});
    bench.kv.fields["f"] = {item("xaab")};
    testing::internal::CaptureStdout();
    EXPECT_EQ(bench.run("single_replace_str", {"f"}, {}, {"list"}), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(bench.texts("f"), (Texts{"zaab"}));
    EXPECT_NE(printed.find("does not end"), std::string::npos);
}

// Pairs that end are carried to the end, however many replacements that takes.
TEST(WordListRules, ReplaceFinishesEveryPairThatEnds) {
    RuleBench bench;
    pair_list(bench, {{"O", "0"}});
    bench.kv.fields["f"] = {item(std::string(1001, 'O'))};
    EXPECT_EQ(bench.run("single_replace_str", {"f"}, {}, {"list"}), 0);
    EXPECT_EQ(bench.texts("f"), (Texts{std::string(1001, '0')}));

    pair_list(bench, {{"ba", "ab"}});  // 1,024 replacements
    bench.kv.fields["g"] = {item(std::string(32, 'b') + std::string(32, 'a'))};
    EXPECT_EQ(bench.run("single_replace_str", {"g"}, {}, {"list"}), 0);
    EXPECT_EQ(bench.texts("g"), (Texts{std::string(32, 'a') + std::string(32, 'b')}));
}

// ("ab", "bba") on "a" x 20 + "b" would end only at a million characters: the pair stops at the
// bound with the text as it was, and the next pair and the next field still run.
TEST(WordListRules, ReplaceStopsAPairThatOutgrowsTheText) {
    RuleBench bench;
    pair_list(bench, {{"ab", "bba"}, {"a", "c"}});
    bench.kv.fields["f"] = {item(std::string(20, 'a') + "b")};
    bench.kv.fields["g"] = {item("ab")};
    testing::internal::CaptureStdout();
    EXPECT_EQ(bench.run("single_replace_str", {"f", "g"}, {}, {"list"}), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("does not end"), std::string::npos);
    EXPECT_EQ(bench.texts("f"), (Texts{std::string(20, 'c') + "b"}));
    EXPECT_EQ(bench.texts("g"), (Texts{"bbc"}));
}

TEST(WordListRules, MissingFieldsSkipOrEndTheRule) {
    const struct {
        const char* rule;
        bool goes_on;
    } rows[] = {
        {"single_filter_unused_str", true},
        {"single_keep_useful_str", true},
        {"single_replace_str", false},
        {"single_fuzzy_matching", false},
    };
    for (const auto& row : rows) {
        RuleBench bench;
        word_list(bench, {"a"});
        pair_list(bench, {{"a", "b"}});
        bench.kv.fields["k2"] = {item("ab")};
        bench.kv.fields["empty"] = {};
        EXPECT_EQ(bench.run(row.rule, {"k1", "empty", "k2"}, {}, {"list"}), 0) << row.rule;
        EXPECT_EQ(bench.texts("k2") != Texts{"ab"}, row.goes_on) << row.rule;
        // No option key, or an option with an empty list: nothing changes.
        bench.kv.fields["k2"] = {item("ab")};
        EXPECT_EQ(bench.run(row.rule, {"k2"}, {}, {}), 0);
        EXPECT_EQ(bench.texts("k2"), (Texts{"ab"})) << row.rule;
        EXPECT_EQ(bench.run(row.rule, {"k2"}, {}, {"absent"}), 0);
        EXPECT_EQ(bench.texts("k2"), (Texts{"ab"})) << row.rule;
        EXPECT_EQ(bench.kv.fields.size(), 2u) << row.rule;  // no field made
    }
}

TEST(WordListRules, InvalidUtf8LeavesTheRecordAsItWas) {
    for (const char* rule :
         {"single_filter_unused_str", "single_keep_useful_str", "single_replace_str", "single_fuzzy_matching"}) {
        for (bool direct : {false, true}) {
            RuleBench bench;
            word_list(bench, {"a"});
            pair_list(bench, {{"a", "b"}});
            bench.kv.fields["f"] = {item("a\xFF"), item("ba")};
            bench.kv.fields["g"] = {item("ab")};
            bench.kv.fields["h"] = {item("\xC3")};
            int result = 0;
            if (!direct) {
                result = bench.run(rule, {"g", "f", "h"}, {}, {"list"});
            } else {
                const auto member = std::string(rule) == "single_filter_unused_str" ? &qal_lunvek::PostprocessAbility::single_filter_unused_str
                                    : std::string(rule) == "single_keep_useful_str" ? &qal_lunvek::PostprocessAbility::single_keep_useful_str
                                    : std::string(rule) == "single_replace_str"     ? &qal_lunvek::PostprocessAbility::single_replace_str
                                                                                    : &qal_lunvek::PostprocessAbility::single_fuzzy_matching;
                result = (bench.ability.*member)({"g", "f", "h"}, {}, bench.packet, {"list"});
            }
            EXPECT_EQ(result, -1) << rule << direct;
            EXPECT_EQ(bench.texts("g"), (Texts{"ab"})) << rule << direct;
            EXPECT_EQ(bench.texts("f"), (Texts{"a\xFF", "ba"})) << rule << direct;
        }
    }
    // An entry of the list that is not UTF-8 fails the same way.
    RuleBench bench;
    word_list(bench, {"a", "\xFF"});
    bench.kv.fields["f"] = {item("ab")};
    EXPECT_EQ(bench.run("single_filter_unused_str", {"f"}, {}, {"list"}), -1);
    EXPECT_EQ(bench.texts("f"), (Texts{"ab"}));
}

}  // namespace
}  // namespace lunvek_test
