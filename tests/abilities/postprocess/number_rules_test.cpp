/*
 * Checks the rules that clean invoice numbers, invoice codes, check codes and identity numbers.
 * One test goes through `init` and `run_rule`, so it also covers the binding of names to kernels;
 * the other calls the rules as methods and concentrates on how names, counts and missing inputs
 * are handled. Both read results from the record that the packet points to.
 */
#include <gtest/gtest.h>

#include "abilities/postprocess/postprocess_ability.h"
#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

using Texts = std::vector<std::string>;

std::vector<tesk::OcrResult> results_of(const Texts& texts) {
    std::vector<tesk::OcrResult> results;
    for (const auto& text : texts) results.emplace_back(text);
    return results;
}

Texts texts_of(const std::vector<tesk::OcrResult>& results) {
    Texts texts;
    for (const auto& r : results) texts.push_back(r.text);
    return texts;
}

PacketData packet_for(general_vertical_kv_ret& kv) {
    PacketData packet;
    // Stores the address of the caller's record, which therefore has to outlive the packet.
    packet.set_element<general_vertical_kv_ret*>("kv_results", &kv);
    return packet;
}

struct RuleCase {
    const char* rule;
    Texts input;
    Texts expected;
};

// Through the rule table, so a rule bound to the wrong kernel shows.
TEST(NumberRules, EachRuleCleansEveryResultWithItsKernel) {
    lunvek_test::ResourceDir dir;
    PostprocessAbility ability;
    ASSERT_EQ(ability.init(dir.path(), {{"object_type", "invoice"}, {"json_path", "none.json"}}), 0);
    // In "no.01234567" the o turns into 0, n and the dot go, and the first eight digits stay:
    // "00123456". A nine-digit code gets a leading 0, a check code is cut to 20 digits after its
    // spaces are removed, and an identity number without usable characters becomes an empty text.
    const RuleCase cases[] = {
        {"single_norm_invoice_num", {"no.01234567", "1U345678"}, {"00123456", "10345678"}},
        {"single_norm_invoice_code", {"144031900", "o44031900111"}, {"0144031900", "044031900111"}},
        {"single_norm_check_code", {"12345 67890 12345 67890 1"}, {"12345678901234567890"}},
        {"single_norm_id", {"11010519491231002x", "abc"}, {"11010519491231002X", ""}},
    };
    for (const RuleCase& c : cases) {
        general_vertical_kv_ret kv;
        kv.fields["field"] = results_of(c.input);
        kv.fields["field"][0].score = 0.75f;
        PacketData packet = packet_for(kv);
        PostprocessAbility::single_func_params params;
        params.input = {"field"};
        params.output = {"field"};  // in place
        EXPECT_EQ(ability.run_rule(c.rule, params, packet), 0) << c.rule;
        EXPECT_EQ(texts_of(kv.fields["field"]), c.expected) << c.rule;
        EXPECT_EQ(kv.fields["field"][0].score, 0.75f) << c.rule;  // only the text changes
        EXPECT_EQ(kv.fields.size(), 1u) << c.rule;
    }
}

TEST(NumberRules, OutputsFollowTheirInputsAndCountsMustAgree) {
    // No `init` here: the rules are called directly and do not go through the rule table.
    PostprocessAbility ability;
    general_vertical_kv_ret kv;
    kv.fields["b"] = results_of({"o44031900111"});
    PacketData packet = packet_for(kv);
    // A missing first input keeps its place, so its output is not created.
    EXPECT_EQ(ability.single_norm_invoice_code({"a", "b"}, {"x", "y"}, packet, {}), 0);
    EXPECT_EQ(kv.fields.count("x"), 0u);
    EXPECT_EQ(texts_of(kv.fields.at("y")), Texts({"044031900111"}));
    EXPECT_EQ(texts_of(kv.fields.at("b")), Texts({"o44031900111"}));

    const general_vertical_kv_ret before = kv;
    // Two inputs for one output are refused, although both inputs hold results.
    EXPECT_EQ(ability.single_norm_invoice_code({"b", "y"}, {"b"}, packet, {}), -1);
    EXPECT_EQ(ability.single_norm_id({"missing"}, {"b"}, packet, {}), -1);
    kv.fields["empty"] = {};
    EXPECT_EQ(ability.single_norm_check_code({"empty"}, {"b"}, packet, {}), -1);
    // Removed again so that the field count can be compared with the copy taken before the
    // failures.
    kv.fields.erase("empty");
    EXPECT_EQ(texts_of(kv.fields.at("b")), texts_of(before.fields.at("b")));
    EXPECT_EQ(kv.fields.size(), before.fields.size());

    PacketData no_record;
    EXPECT_EQ(ability.single_norm_invoice_num({"b"}, {"b"}, no_record, {}), 0);
}

}  // namespace
}  // namespace qal_lunvek
