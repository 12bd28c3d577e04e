/*
 * Runs the money rules by name through the ability, against a record of named fields, and checks
 * what they write back. A test fills fields of the record, optionally loads a style option into
 * the packet, calls run with input, output and option names, and then reads the output fields. The
 * rules reach the record through a pointer held in the packet, so their changes show up directly
 * in the fixture. Failure tests also check that no output field appears and the input keeps its
 * texts.
 */
#include <gtest/gtest.h>

#include "abilities/postprocess/general_vert_conf.h"
#include "abilities/postprocess/postprocess_ability.h"

namespace qal_lunvek {
namespace {

using Texts = std::vector<std::string>;

tesk::OcrResult scored(const std::string& text, float score = 0.9f) {
    tesk::OcrResult r(text);
    r.score = score;
    return r;
}

// A missing field and a field without results both come back as an empty list, so tests that must
// tell them apart count the field in the record instead.
Texts texts_of(const general_vertical_kv_ret& kv, const std::string& field) {
    Texts texts;
    const auto it = kv.fields.find(field);
    if (it != kv.fields.end())
        for (const auto& r : it->second) texts.push_back(r.text);
    return texts;
}

struct MoneyRuleFixture : ::testing::Test {
    // The packet holds only the address of this record, so the record has to live as long as rules
    // are run with the packet.
    general_vertical_kv_ret kv;
    PacketData packet;
    PostprocessAbility ability;

    void SetUp() override {
        // No step file: init only builds the rule table.
        ASSERT_EQ(ability.init(::testing::TempDir() + "/no-money-resources", {}), 0);
        packet.set_element<general_vertical_kv_ret*>("kv_results", &kv);
    }

    void set_literal_option(const std::string& key, const std::string& literal) {
        // The map starts empty on each call and replaces the one in the packet, so only the latest
        // option is loaded.
        general_vert_conf_map options;
        options[key].str = literal;
        packet.set_element<general_vert_conf_map>("conf_content", options);
    }

    int run(const std::string& name, const Texts& input, const Texts& output, const Texts& conf_key = {}) {
        PostprocessAbility::single_func_params params;
        params.input = input;
        params.output = output;
        params.conf_key = conf_key;
        return ability.run_rule(name, params, packet);
    }
};

TEST_F(MoneyRuleFixture, NormSmallMoneyRewritesEveryResult) {
    kv.fields["amount"] = {scored("1234"), scored("12,5")};
    EXPECT_EQ(run("single_norm_small_money", {"amount"}, {"clean"}), 0);
    EXPECT_EQ(texts_of(kv, "clean"), (Texts{"12.34", "12.50"}));
    ASSERT_EQ(kv.fields["clean"].size(), 2u);
    // 1234 has no point, so its last two digits become cents and the score falls from 0.9 to 0.4.
    // The second text has a separator and keeps its score.
    EXPECT_FLOAT_EQ(kv.fields["clean"][0].score, 0.4f);
    EXPECT_FLOAT_EQ(kv.fields["clean"][1].score, 0.9f);
    EXPECT_EQ(texts_of(kv, "amount"), (Texts{"1234", "12,5"}));
}

TEST_F(MoneyRuleFixture, StyleComesFromTheFirstConfKey) {
    kv.fields["amount"] = {scored("12.00"), scored("1234")};
    set_literal_option("style", "NO_POINT");
    EXPECT_EQ(run("single_norm_small_money", {"amount"}, {"amount"}, {"style"}), 0);
    // With NO_POINT the 1234 is left whole, where the default style would have split it into
    // 12.34.
    EXPECT_EQ(texts_of(kv, "amount"), (Texts{"12", "1234"}));

    // Under NORM_NO_POINT an amount in capitals still comes back in figures.
    kv.fields["mixed"] = {scored("壹佰圆整"), scored("12")};
    set_literal_option("style", "NORM_NO_POINT");
    EXPECT_EQ(run("single_norm_mix_money", {"mixed"}, {"mixed"}, {"style"}), 0);
    EXPECT_EQ(texts_of(kv, "mixed"), (Texts{"100.00", "12.00"}));

    // A key without a loaded option gives the empty style, read as NORM_POINT.
    kv.fields["mixed"] = {scored("壹佰圆整"), scored("12,5")};
    // The empty map removes the NORM_NO_POINT set above; otherwise the key would still find it.
    packet.set_element<general_vert_conf_map>("conf_content", general_vert_conf_map{});
    EXPECT_EQ(run("single_norm_mix_money", {"mixed"}, {"mixed"}, {"style"}), 0);
    EXPECT_EQ(texts_of(kv, "mixed"), (Texts{"100.00", "12.50"}));
}

TEST_F(MoneyRuleFixture, ConvertsBothWays) {
    kv.fields["big"] = {scored("壹佰圆整"), scored("壹佰")};
    kv.fields["small"] = {scored("100.05"), scored("abc")};
    EXPECT_EQ(run("single_money_big_to_small", {"big"}, {"big_figures"}), 0);
    EXPECT_EQ(run("single_money_small_to_big", {"small"}, {"small_capitals"}), 0);
    // Cents are written only when the capitals name the unit: 壹佰圆整 gives 100.00, a bare 壹佰 gives
    // 100. Figures that cannot be read give an empty text but keep their place in the list, so
    // results still line up with the input.
    EXPECT_EQ(texts_of(kv, "big_figures"), (Texts{"100.00", "100"}));
    EXPECT_EQ(texts_of(kv, "small_capitals"), (Texts{"壹佰圆零伍分", ""}));
}

TEST_F(MoneyRuleFixture, PerResultRulesFailWithoutInput) {
    kv.fields["empty"] = {};
    for (const char* name :
         {"single_norm_small_money", "single_norm_mix_money", "single_money_big_to_small", "single_money_small_to_big"}) {
        EXPECT_EQ(run(name, {"missing"}, {"out"}), -1) << name;
        EXPECT_EQ(run(name, {"empty"}, {"out"}), -1) << name;
        EXPECT_EQ(kv.fields.count("out"), 0u) << name;
    }
    // A broken text fails the rule with the record as it stood.
    kv.fields["big"] = {scored("壹佰圆整"), scored("\xFF")};
    EXPECT_EQ(run("single_money_big_to_small", {"big"}, {"big"}), -1);
    EXPECT_EQ(texts_of(kv, "big"), (Texts{"壹佰圆整", "\xFF"}));
}

TEST_F(MoneyRuleFixture, OutputCountMismatchWritesNothing) {
    kv.fields["amount"] = {scored("12,5")};
    const std::pair<const char*, bool> rules[] = {{"single_norm_small_money", true},
                                                  {"single_norm_mix_money", false},
                                                  {"single_money_big_to_small", false},
                                                  {"single_money_small_to_big", false}};
    for (const auto& rule : rules) {
        // The capture has to start before the rule runs and be fetched in the same round, since
        // gtest allows one stdout capture at a time.
        testing::internal::CaptureStdout();
        EXPECT_EQ(run(rule.first, {"amount"}, {"x", "y"}), -1) << rule.first;
        const std::string printed = testing::internal::GetCapturedStdout();
        // Only the figures rule reports the failed save with a line of its own.
        EXPECT_EQ(printed.find("-1\n") != std::string::npos, rule.second) << rule.first << ": " << printed;
        EXPECT_EQ(kv.fields.count("x") + kv.fields.count("y"), 0u) << rule.first;
    }
    EXPECT_EQ(texts_of(kv, "amount"), Texts{"12,5"});
}

TEST_F(MoneyRuleFixture, MoneyCheckMeetsOnlyTheFirstResults) {
    // The 999 has the highest score of all, yet it neither takes part in the comparison nor
    // reaches the output. The first figures win with 0.9 against 0.8, so the capitals change from
    // 123.45 to 124.45.
    kv.fields["figures"] = {scored("124.45", 0.9f), scored("999", 1.0f)};
    kv.fields["capitals"] = {scored("壹佰贰拾叁圆肆角伍分", 0.8f)};
    EXPECT_EQ(run("relation_money_check", {"figures", "capitals"}, {"figures_out", "capitals_out"}), 0);
    EXPECT_EQ(texts_of(kv, "figures_out"), Texts{"124.45"});
    EXPECT_EQ(texts_of(kv, "capitals_out"), Texts{"壹佰贰拾肆圆肆角伍分"});
    EXPECT_EQ(texts_of(kv, "figures"), (Texts{"124.45", "999"}));
}

TEST_F(MoneyRuleFixture, MoneyCheckFailuresWriteNothing) {
    kv.fields["figures"] = {scored("100")};
    kv.fields["empty"] = {};
    // In turn: one input name where a pair is needed, three output names for two results, an input
    // field that does not exist, and one that exists without results.
    const struct {
        Texts input;
        Texts output;
    } cases[] = {
        {{"figures"}, {"a", "b"}},
        {{"figures", "figures"}, {"a", "b", "c"}},
        {{"figures", "missing"}, {"a", "b"}},
        {{"figures", "empty"}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run("relation_money_check", c.input, c.output), -1);
        EXPECT_EQ(kv.fields.count("a") + kv.fields.count("b") + kv.fields.count("c"), 0u);
    }
    EXPECT_EQ(texts_of(kv, "figures"), Texts{"100"});
}

// A packet without a record is not an error: the rules return 0, whereas a missing field inside a
// record gives -1. The methods are called directly, on an ability that was not initialised.
TEST(MoneyRules, WithoutARecordDoNothing) {
    PacketData packet;
    PostprocessAbility ability;
    EXPECT_EQ(ability.single_norm_small_money({"a"}, {"a"}, packet, {}), 0);
    EXPECT_EQ(ability.relation_money_check({"a"}, {"a"}, packet, {}), 0);
}

}  // namespace
}  // namespace qal_lunvek
