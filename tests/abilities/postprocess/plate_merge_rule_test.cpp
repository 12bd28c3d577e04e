/*
 * Checks how single_plate_merge thins out near-identical readings of one plate, by calling the
 * rule directly on a PostprocessAbility. The record is handed over as a pointer inside the packet,
 * so the tests see the rule's changes in their own kv object. Readings are built with chosen
 * confidences and keys, and the texts that remain show which reading won.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "abilities/postprocess/postprocess_ability.h"

namespace qal_lunvek {
namespace {

using Texts = std::vector<std::string>;

// Eight equal probabilities make the mean equal to the argument whatever the length of the text.
// For NaN the list stays empty, so there is nothing to average.
tesk::OcrResult reading(const std::string& text, float mean, int key = 1, float score = 1.0f) {
    tesk::OcrResult r;
    r.text = text;
    r.det_id = key;
    r.score = score;
    if (!std::isnan(mean)) r.char_probs.assign(8, mean);
    return r;
}

// Runs the rule on "plate_number" and returns the texts left there.
int run_merge(std::vector<tesk::OcrResult> readings, Texts& texts, const Texts& output = {"plate_number"}) {
    general_vertical_kv_ret kv;
    kv.fields["plate_number"] = std::move(readings);
    PacketData packet;
    // The packet stores the address of kv, so kv must live until the rule has returned.
    packet.set_element<general_vertical_kv_ret*>("kv_results", &kv);
    PostprocessAbility ability;
    const int status = ability.single_plate_merge({"plate_number"}, output, packet, {});
    texts.clear();
    for (const auto& r : kv.fields["plate_number"]) texts.push_back(r.text);
    return status;
}

struct MergeCase {
    const char* what;
    std::vector<tesk::OcrResult> readings;
    Texts expected;
};

TEST(PlateMergeRule, KeepsTheMoreConfidentOfNearReadings) {
    const float nan = std::nanf("");
    const std::string seven_chinese = "\xE4\xBA\xAC\xE6\xB4\xA5\xE6\xB2\xAA\xE6\xB8\x9D\xE5\x86\x80\xE8\xB1\xAB\xE4\xBA\x91";
    // With equal keys the means alone decide; with different keys mean times score does, so 0.90 *
    // 0.8 = 0.72 beats 0.95 * 0.5 = 0.475. Comparisons with NaN are false, so the earlier reading
    // goes whichever side has it. In the first chain B beats A and then loses to C, two characters
    // away. In the second, B is gone once A has won, and C differs from A in four characters, so
    // both stay.
    const MergeCase cases[] = {
        {"a single reading", {reading("ABC12345", 0.9f)}, {"ABC12345"}},
        {"too short", {reading("ABC123", 0.9f)}, {""}},
        {"empty text", {reading("", 0.9f)}, {""}},
        {"same key, higher mean wins", {reading("ABC12345", 0.90f), reading("ABC12346", 0.95f)}, {"ABC12346"}},
        {"same key, tie keeps the first", {reading("ABC12345", 0.9f), reading("ABC12346", 0.9f)}, {"ABC12345"}},
        {"keys differ: mean times score",
         {reading("ABC12345", 0.90f, 1, 0.8f), reading("ABC12346", 0.95f, 2, 0.5f)},
         {"ABC12345"}},
        {"distance 2 is compared", {reading("ABC12345", 0.9f), reading("ABC12399", 0.5f)}, {"ABC12345"}},
        {"distance 3 keeps both", {reading("ABC12345", 0.9f), reading("ABC12999", 0.5f)}, {"ABC12345", "ABC12999"}},
        {"seven Chinese characters are long enough", {reading(seven_chinese, 0.9f)}, {seven_chinese}},
        {"NaN mean: the earlier reading goes", {reading("ABC12345", 0.9f), reading("ABC12346", nan)}, {"ABC12346"}},
        {"NaN first: the earlier reading goes", {reading("ABC12345", nan), reading("ABC12346", 0.9f)}, {"ABC12346"}},
        {"chain: B beats A, then meets C",
         {reading("AAAA1111", 0.5f), reading("AAAA1122", 0.9f), reading("AAAA2222", 0.95f)},
         {"AAAA2222"}},
        {"chain: A beats B, C stays",
         {reading("AAAA1111", 0.99f), reading("AAAA1122", 0.9f), reading("AAAA2222", 0.95f)},
         {"AAAA1111", "AAAA2222"}},
        {"short ones dropped as j", {reading("ABC12345", 0.1f), reading("AB1", 0.9f)}, {"ABC12345"}},
    };
    for (const MergeCase& c : cases) {
        Texts texts;
        EXPECT_EQ(run_merge(c.readings, texts), 0) << c.what;
        EXPECT_EQ(texts, c.expected) << c.what;
    }
}

TEST(PlateMergeRule, FailuresLeaveTheRecordAsItStood) {
    Texts texts;
    // These two readings are one edit apart and would be merged, so finding both afterwards shows
    // that the failed rule wrote nothing.
    EXPECT_EQ(run_merge({reading("ABC12345", 0.9f), reading("ABC1234", 0.9f)}, texts, {"a", "b"}), -1);
    EXPECT_EQ(texts, Texts({"ABC12345", "ABC1234"}));
    EXPECT_EQ(run_merge({reading("ABC12345", 0.9f), reading("ABC1234\xFF", 0.9f)}, texts), -1);
    EXPECT_EQ(texts, Texts({"ABC12345", "ABC1234\xFF"}));

    PostprocessAbility ability;
    PacketData no_record;
    EXPECT_EQ(ability.single_plate_merge({"plate_number"}, {"plate_number"}, no_record, {}), 0);

    general_vertical_kv_ret kv;
    PacketData packet;
    packet.set_element<general_vertical_kv_ret*>("kv_results", &kv);
    // Here the record exists but lacks the input field, which is a failure, unlike the packet
    // without a record above.
    EXPECT_EQ(ability.single_plate_merge({"plate_number"}, {"plate_number"}, packet, {}), -1);
    EXPECT_TRUE(kv.fields.empty());
}

TEST(PlateMergeRule, PoolsSeveralInputsIntoOneOutput) {
    general_vertical_kv_ret kv;
    kv.fields["a"] = {reading("ABC12345", 0.5f)};
    kv.fields["b"] = {reading("ABC12346", 0.9f), reading("XYZ99999", 0.9f)};
    PacketData packet;
    packet.set_element<general_vertical_kv_ret*>("kv_results", &kv);
    PostprocessAbility ability;
    // The inputs are joined in the order listed and "missing" is passed over. "ABC12346" from "b"
    // then beats the reading from "a", 0.9 to 0.5, across the two fields.
    EXPECT_EQ(ability.single_plate_merge({"a", "missing", "b"}, {"plate_number"}, packet, {}), 0);
    ASSERT_EQ(kv.fields["plate_number"].size(), 2u);
    EXPECT_EQ(kv.fields["plate_number"][0].text, "ABC12346");
    EXPECT_EQ(kv.fields["plate_number"][1].text, "XYZ99999");
    EXPECT_EQ(kv.fields["a"].size(), 1u);
}

}  // namespace
}  // namespace qal_lunvek
