/*
 * Runs the bank card, passport name and passport MRZ rules of PostprocessAbility directly on
 * hand-made records. Each test fills a general_vertical_kv_ret, passes its address to the rule
 * through a PacketData and reads the same record back, so the record must outlive the packet. The
 * bank card rule also keeps its table in the process-wide GlobalVarCollector. The test that
 * registers a table therefore runs in a child process, where the order of the calls is part of
 * what is checked.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "abilities/postprocess/general_vert_conf.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "core/utils/global_var_collector.h"
#include "support/child_process.h"
#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

using Texts = std::vector<std::string>;

// Gives each text the same score of 0.9, so a rule's result with another score shows where that
// score came from.
std::vector<tesk::OcrResult> results_of(const Texts& texts) {
    std::vector<tesk::OcrResult> results;
    for (const auto& text : texts) {
        results.emplace_back(text);
        results.back().score = 0.9f;
    }
    return results;
}

Texts texts_of(const std::vector<tesk::OcrResult>& results) {
    Texts texts;
    for (const auto& r : results) texts.push_back(r.text);
    return texts;
}

std::string joined(const general_vertical_kv_ret& kv, const std::string& field) {
    auto it = kv.fields.find(field);
    if (it == kv.fields.end()) return "<none>";
    std::string out;
    for (const auto& r : it->second) out += "[" + r.text + "]";
    return out;
}

// Parses `file` as the run does before each step and files it under the option key "bank".
PacketData step_packet(general_vertical_kv_ret& kv, const std::string& file) {
    general_vert_conf_map options;
    load_general_vert_conf(file, options["bank"]);
    PacketData packet;
    // The packet holds a pointer to the caller's record, so the rule's writes show up in kv itself
    // and kv must stay alive as long as the packet is used.
    packet.set_element<general_vertical_kv_ret*>("kv_results", &kv);
    packet.set_element<general_vert_conf_map>("conf_content", options);
    return packet;
}

// The columns are bank name, card prefix, number length, label and code. Underscores in a name
// come out as spaces. A 19-digit card starting with 622202 fits both Bank_A and Bank_B, which
// makes the choice between prefixes visible.
const char* const kBankTable = "Bank_A 62220 19 debit 1\nBank_B 622202 19 credit 2\nBank_C 622202 16 credit 3\n";

// The registry is process-wide, so the whole lifecycle runs in a fresh child process, which
// prints one "check" line per observation for the parent to compare.
TEST(BankCardRule, RegistersTheFirstUsableTableOnceForTheProcess) {
    lunvek_test::ResourceDir dir;
    dir.write_text("one_column.txt", "Bank_A\nBank_B\n");
    dir.write_text("bank.txt", kBankTable);
    const std::string one_column = dir.path() + "/one_column.txt";
    const std::string bank = dir.path() + "/bank.txt";

    auto child = lunvek_test::run_in_child([&] {
        std::ostringstream checks;
        PostprocessAbility ability;
        general_vertical_kv_ret kv;
        // The cards have 19 digits once the spaces are dropped, then 16 and 15. They lead to Bank
        // A with code 1, Bank C with code 3, and no match, which is written as an empty name with
        // code 0.
        kv.fields["card"] = results_of({"6222 0212 3456 7890 123", "6222021234567890", "622202123456789"});
        const Texts input{"card"};
        const Texts output{"bank_name", "card_code"};
        auto registered = [] { return GlobalVarCollector::global()->is_registered("back_card_info_set"); };
        // The status argument is evaluated before the body runs, so each line shows the registry
        // and the output fields as the rule call left them. Results are collected as text because
        // the parent, not the child, does the comparing.
        auto observe = [&](const char* what, int status) {
            checks << "check " << what << " " << status << " " << registered() << " " << joined(kv, "bank_name")
                   << " " << joined(kv, "card_code") << "\n";
        };

        // A table with only one column yields no usable row: the step fails and leaves nothing
        // registered, so a later call can still register a good table.
        PacketData packet = step_packet(kv, one_column);
        observe("one-column", ability.single_parse_bankcard_num(input, output, packet, {"bank"}));
        packet = step_packet(kv, bank);
        // The packet now carries a usable table, but without an option key the rule does not reach
        // it: it fails and registers nothing.
        observe("no-conf-key", ability.single_parse_bankcard_num(input, output, packet, {}));
        // The table is registered before the output count fails the step at its first card.
        observe("one-output", ability.single_parse_bankcard_num(input, {"bank_name"}, packet, {"bank"}));
        observe("good", ability.single_parse_bankcard_num(input, output, packet, {"bank"}));
        // Checks that an output result starts from default values and not from the card's result:
        // the score is 0, not the 0.9 of the input, and the coordinates start at -1.
        const tesk::OcrResult& written = kv.fields["bank_name"][0];
        checks << "check default-result " << written.score << " " << written.char_probs.size() << " "
               << written.coords[0] << " [" << written.raw_text << "]\n";
        // Several input keys are reported, then every key's cards are looked up in turn.
        kv.fields["second_card"] = results_of({"6222021234567890"});
        // Marks the place in the child's output after which the parent looks for the input count
        // message.
        std::cout << "two-inputs:" << std::endl;
        // Three input keys give a message but still status 0. The absent key adds nothing, so the
        // outputs hold the three results of card followed by the one of second_card.
        observe("two-inputs",
                ability.single_parse_bankcard_num({"card", "absent", "second_card"}, output, packet, {"bank"}));

        // With a table already registered, a changed file has no effect. Had the new table been
        // used, the 19-digit card would give "Other Bank" with code 9.
        dir.write_text("bank.txt", "Other_Bank 62220 19 debit 9\n");
        // The outputs are erased so that the names seen afterwards must have been written by the
        // next call and cannot be left over from an earlier one.
        kv.fields.erase("bank_name");
        kv.fields.erase("card_code");
        packet = step_packet(kv, bank);
        observe("changed-file", ability.single_parse_bankcard_num(input, output, packet, {"bank"}));
        std::cout << checks.str();
        return 0;
    });
    ASSERT_EQ(child.exit_code, 0) << child.out;

    // The rule prints messages of its own into the same output, so only lines that begin with
    // "check " are kept.
    Texts checks;
    std::istringstream lines(child.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("check ", 0) == 0) checks.push_back(line);
    const std::string names = "[Bank A][Bank C][]";
    const std::string codes = "[1][3][0]";
    // The fields after the name are the status, whether the table is registered (0 or 1), the bank
    // names and the card codes. The one-output line shows status -1 together with 1: the step
    // failed after the table went in.
    EXPECT_EQ(checks, Texts({
                          "check one-column -1 0 <none> <none>",
                          "check no-conf-key -1 0 <none> <none>",
                          "check one-output -1 1 <none> <none>",
                          "check good 0 1 " + names + " " + codes,
                          "check default-result 0 0 -1 []",
                          "check two-inputs 0 1 " + names + "[Bank C] " + codes + "[3]",
                          "check changed-file 0 1 " + names + " " + codes,
                      }))
        << child.out;
    const size_t two_inputs = child.out.find("two-inputs:\n");
    // The search starts at the marker, so a message from an earlier call does not count. If the
    // marker itself is missing, the start is npos and this search fails too.
    EXPECT_NE(child.out.find("input size3 is unvalid\n", two_inputs), std::string::npos) << child.out;
}

// Runs in the test process itself, unlike the test above. That is possible because none of these
// calls gets as far as registering a table, which the last line confirms.
TEST(BankCardRule, FailsWithoutACardNumber) {
    PostprocessAbility ability;
    general_vertical_kv_ret kv;
    kv.fields["empty"] = {};
    PacketData packet;
    packet.set_element<general_vertical_kv_ret*>("kv_results", &kv);
    EXPECT_EQ(ability.single_parse_bankcard_num({"missing"}, {"a", "b"}, packet, {"bank"}), -1);
    EXPECT_EQ(ability.single_parse_bankcard_num({"empty"}, {"a", "b"}, packet, {"bank"}), -1);
    // Only "empty" is in the record: neither the missing input nor the outputs a and b were
    // created by the failed calls.
    EXPECT_EQ(kv.fields.size(), 1u);
    // A packet without a record counts as nothing to do and returns 0, whereas a record without a
    // card returns -1.
    PacketData no_record;
    EXPECT_EQ(ability.single_parse_bankcard_num({"card"}, {"a", "b"}, no_record, {"bank"}), 0);
    EXPECT_FALSE(GlobalVarCollector::global()->is_registered("back_card_info_set"));
}

// The order is fixed: the rule reads its inputs by position, and the rows below list their texts
// in the same order.
const Texts kNameFields{"cn", "en", "line1", "line2"};
const std::string kJia = "\xE7\x94\xB2";  // 甲
const std::string kYi = "\xE4\xB9\x99";   // 乙

// An empty Texts in fields leaves that field out of the record, and in expected it stands for an
// output that must not hold anything.
struct NameRuleCase {
    const char* what;
    std::vector<Texts> fields;  // cn, en, line1, line2; empty: the field is missing
    std::vector<Texts> expected;
};

// Each line reads "Chinese/Latin". From 甲/JIA and 乙/YI the rule joins the parts before the slash
// directly, 甲乙, and those after it with a comma, JIA,YI. From names alone, the first line takes
// the Chinese name and the second the Latin one. With one line missing nothing is derived, and the
// line that exists is passed through.
TEST(PassportNameRule, CompletesNamesOrLinesFromEachOther) {
    const NameRuleCase cases[] = {
        {"only the lines",
         {{}, {}, {kJia + "/JIA"}, {kYi + "/YI"}},
         {{kJia + kYi}, {"JIA,YI"}, {kJia + "/JIA"}, {kYi + "/YI"}}},
        {"only the names", {{"N"}, {"E"}, {}, {}}, {{"N"}, {"E"}, {"N"}, {"E"}}},
        {"all four", {{"N"}, {"E"}, {"a/b"}, {"c/d"}}, {{"N"}, {"E"}, {"a/b"}, {"c/d"}}},
        {"one line missing", {{}, {}, {"a/b"}, {}}, {{}, {}, {"a/b"}, {}}},
    };
    PostprocessAbility ability;
    for (const NameRuleCase& c : cases) {
        general_vertical_kv_ret kv;
        for (size_t i = 0; i < 4; ++i)
            if (!c.fields[i].empty()) kv.fields[kNameFields[i]] = results_of(c.fields[i]);
        PacketData packet;
        packet.set_element<general_vertical_kv_ret*>("kv_results", &kv);
        // The outputs have names of their own, so a value found there was written by the rule and
        // is not simply the input.
        const Texts outputs{"o_cn", "o_en", "o_line1", "o_line2"};
        EXPECT_EQ(ability.relation_passport_name_norm(kNameFields, outputs, packet, {}), 0) << c.what;
        for (size_t i = 0; i < 4; ++i) {
            auto it = kv.fields.find(outputs[i]);
            EXPECT_EQ(it == kv.fields.end() ? Texts() : texts_of(it->second), c.expected[i]) << c.what << " " << i;
        }
    }

    // The rule needs four inputs and four outputs. With three inputs or one output it returns -1
    // and adds no field to the record.
    general_vertical_kv_ret kv;
    kv.fields["line1"] = results_of({"a/b"});
    PacketData packet;
    packet.set_element<general_vertical_kv_ret*>("kv_results", &kv);
    EXPECT_EQ(ability.relation_passport_name_norm({"cn", "en", "line1"}, kNameFields, packet, {}), -1);
    EXPECT_EQ(ability.relation_passport_name_norm(kNameFields, {"cn"}, packet, {}), -1);
    EXPECT_EQ(kv.fields.size(), 1u);
}

// The rule rebuilds the first MRZ line from the country and the name. "P<" becomes "PO", then
// follow CHN, SURNAME, "<<" and GIVEN, 19 characters so far, and 25 fillers bring the line to 44.
// The second result in the field is dropped.
TEST(PassportMrzRule, WritesOneResultWithTheBuiltLine) {
    PostprocessAbility ability;
    general_vertical_kv_ret kv;
    kv.fields["country"] = results_of({"CHN"});
    kv.fields["name"] = results_of({"SURNAME,GIVEN"});
    kv.fields["mrz"] = results_of({"P<CHNSURNAME<<GIVEN", "second"});
    // This score differs from the 0.9 of the country and the name, so the expectation below proves
    // that the built line keeps the score of the first mrz result.
    kv.fields["mrz"][0].score = 0.4f;
    PacketData packet;
    packet.set_element<general_vertical_kv_ret*>("kv_results", &kv);

    EXPECT_EQ(ability.relation_passport_mrzcode_check({"country", "name", "mrz"}, {"mrz"}, packet, {}), 0);
    ASSERT_EQ(kv.fields["mrz"].size(), 1u);
    EXPECT_EQ(kv.fields["mrz"][0].text, "POCHNSURNAME<<GIVEN" + std::string(25, '<'));
    EXPECT_EQ(kv.fields["mrz"][0].score, 0.4f);

    // The record is copied here, after the successful call, so the text can be compared once the
    // refused calls are done.
    const general_vertical_kv_ret before = kv;
    // A country field that exists but holds no result is refused like a wrong number of inputs.
    kv.fields["country"] = {};
    EXPECT_EQ(ability.relation_passport_mrzcode_check({"country", "name", "mrz"}, {"mrz"}, packet, {}), -1);
    EXPECT_EQ(ability.relation_passport_mrzcode_check({"name", "mrz"}, {"mrz"}, packet, {}), -1);
    // All three inputs hold results here, so it is the second output name that makes the call
    // fail, and "x" must not be created.
    EXPECT_EQ(ability.relation_passport_mrzcode_check({"name", "name", "mrz"}, {"mrz", "x"}, packet, {}), -1);
    EXPECT_EQ(kv.fields["mrz"][0].text, before.fields.at("mrz")[0].text);
    EXPECT_EQ(kv.fields.count("x"), 0u);
}

}  // namespace
}  // namespace qal_lunvek
