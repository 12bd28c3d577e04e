/*
 * Covers the ability from its step file to the finished record. init reads the steps for one
 * object type, and process groups recognised results by class, sorts them, and runs the steps in
 * order on the record. Each step gets its options, the class table and the angle through the
 * packet. A missing file, a broken file or a failing step does not stop the run, so the tests
 * judge by the steps and fields that are left. Most of them share plate_table and field to build
 * input whose classes are known.
 */
#include "abilities/postprocess/postprocess_ability.h"

#include <gtest/gtest.h>

#include "abilities/postprocess/general_vert_conf.h"
#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

using Texts = std::vector<std::string>;
using lunvek_test::ResourceDir;

const std::map<std::string, std::string> kParams = {{"object_type", "plate"}, {"json_path", "steps.json"}};

std::vector<std::string> step_names(const PostprocessAbility& ability) {
    std::vector<std::string> names;
    for (const auto& step : ability.steps())
        for (const auto& entry : step) names.push_back(entry.first);
    return names;
}

TEST(PostprocessSteps, ReadsStepsInFileOrder) {
    ResourceDir dir;
    // The levels HOOK_MAP, PLATE_ and Func and the key INPUT are found whatever their case, but
    // rule names and conf_file keys keep theirs. The repeated "single_sort_y" must give two steps,
    // so the entries cannot be collected in a map by name. In "input" the 7 and the null are
    // dropped and the repeated "a" stays. In "conf_file" the first of two equal keys wins: "k" is
    // "v1", not "v3".
    dir.write_text("steps.json", R"({"HOOK_MAP": {"PLATE_vertical_line_template_process": {"Func": {
        "single_sort_y": {"input": ["plate_number"], "output": ["plate_number"]},
        "single_sort_y": {"INPUT": ["a", 7, "a", null], "conf_key": [], "conf_file": {"k": "v1", "n": 5, "K": "v2", "k": "v3"}},
        "single_plate_merge": {"input": ["plate_number"], "output": ["plate_number"]},
        "Single_plate_merge": {}}}}})");
    PostprocessAbility ability;
    ASSERT_EQ(ability.init(dir.path(), kParams), 0);
    // Reading does not check the names against the rule table: "Single_plate_merge" becomes a step
    // although no rule has that spelling.
    EXPECT_EQ(step_names(ability), Texts({"single_sort_y", "single_sort_y", "single_plate_merge", "Single_plate_merge"}));
    const auto& second = ability.steps()[1].at("single_sort_y");
    EXPECT_EQ(second.input, Texts({"a", "a"}));
    EXPECT_TRUE(second.output.empty());
    EXPECT_EQ(second.conf_file.size(), 2u);  // "n" is not a string
    EXPECT_EQ(second.conf_file.at("k"), "v1");
    EXPECT_EQ(second.conf_file.at("K"), "v2");

    // A second init replaces the steps.
    ASSERT_EQ(ability.init(dir.path(), kParams), 0);
    EXPECT_EQ(ability.steps().size(), 4u);

    // This count changes with each rule added to or taken out of the table.
    EXPECT_EQ(ability.rule_table().size(), 53u);
    EXPECT_EQ(ability.rule_table().count("single_plate_merge"), 1u);
    EXPECT_EQ(ability.rule_table().count("Single_plate_merge"), 0u);
    EXPECT_EQ(ability.rule_table().count("single_to_upper_alphabet"), 1u);
}

TEST(PostprocessSteps, MissingLevelsAndBrokenFilesGiveNoSteps) {
    // The first text is well formed, but its key has nothing before "_vertical", so it does not
    // fit the object type "plate". In the second, "func" is an array where an object is needed.
    // All five still let init return 0.
    const char* const texts[] = {
        R"({"hook_map": {"_vertical_line_template_process": {"func": {"single_sort_x": {}}}}})",  // no object_type
        R"({"hook_map": {"plate_vertical_line_template_process": {"func": []}}})",
        R"({"hook_map": {}})",
        "{ not json",
        "",
    };
    for (const char* text : texts) {
        ResourceDir dir;
        dir.write_text("steps.json", text);
        PostprocessAbility ability;
        EXPECT_EQ(ability.init(dir.path(), kParams), 0) << text;
        EXPECT_TRUE(ability.steps().empty()) << text;
    }
    ResourceDir dir;
    dir.write_text("steps.json", texts[0]);
    PostprocessAbility ability;
    // Without "object_type" the prefix is empty, and the key that did not fit "plate" above is now
    // the right one.
    EXPECT_EQ(ability.init(dir.path(), {{"json_path", "steps.json"}}), 0);
    EXPECT_EQ(step_names(ability), Texts({"single_sort_x"}));
    PostprocessAbility no_file;
    EXPECT_EQ(no_file.init(dir.path() + "/absent", kParams), 0);
    EXPECT_TRUE(no_file.steps().empty());
}

// A box 10 wide and 5 high, placed by its top edge, since the tests depend on the order from top
// to bottom. The key goes into det_id and names the class.
tesk::OcrResult field(int key, const std::string& text, float top) {
    tesk::OcrResult r;
    r.det_id = key;
    r.text = text;
    r.coords = {0, top, 10, top, 10, top + 5, 0, top + 5};
    r.char_probs.assign(8, 0.9f);
    return r;
}

// Classes: 1 plate_number, 2 present (if-exist), 3 cell (table), 4 other.
finance_recg_table plate_table() {
    finance_recg_table table;
    // Keys count from 1, so key 1 means class_names[0], and key 0 belongs to no class. The 0 in
    // exist_tags means not seen yet. Results of a class in table_tags go to table_rows instead of
    // fields.
    table.class_names = {"plate_number", "present", "cell", "other"};
    table.exist_tags = {{"present", 0}};
    table.table_tags = {"cell"};
    return table;
}

general_vertical_kv_ret run(PostprocessAbility& ability, const PacketData& in) {
    PacketData out;
    // EXPECT is used because ASSERT returns from the function without a value, which does not
    // compile in one that returns a record. The size is therefore tested again before list[0] is
    // read.
    EXPECT_EQ(ability.process(in, out), 0);
    auto list = out.get_element<std::vector<general_vertical_kv_ret>>("ZazavezazResponsePlate", {});
    EXPECT_EQ(list.size(), 1u);
    return list.empty() ? general_vertical_kv_ret() : list[0];
}

Texts texts_of(const std::vector<tesk::OcrResult>& results) {
    Texts texts;
    for (const auto& r : results) texts.push_back(r.text);
    return texts;
}

TEST(PostprocessRun, NothingRecognisedGivesDefaults) {
    PostprocessAbility ability;
    PacketData in;
    in.set_element<finance_recg_table>("finance_recg_table", plate_table());
    const general_vertical_kv_ret record = run(ability, in);
    // Text classes with no result get one empty text, and the if-exist class gets "0" under its
    // own key, 2. The table class gets no field but still one row, so a reader finds a "cell" in
    // either case.
    EXPECT_EQ(texts_of(record.fields.at("plate_number")), Texts({""}));
    EXPECT_EQ(texts_of(record.fields.at("other")), Texts({""}));
    ASSERT_EQ(record.fields.at("present").size(), 1u);
    EXPECT_EQ(record.fields.at("present")[0].text, "0");
    EXPECT_EQ(record.fields.at("present")[0].det_id, 2);
    EXPECT_EQ(record.fields.count("cell"), 0u);
    ASSERT_EQ(record.table_rows.size(), 1u);
    EXPECT_EQ(record.table_rows[0].at("cell").size(), 1u);

    // Without any element at all the record is empty.
    PostprocessAbility bare;
    EXPECT_TRUE(run(bare, PacketData()).fields.empty());
}

TEST(PostprocessRun, GroupsSortsAndBuildsRows) {
    PostprocessAbility ability;
    PacketData in;
    in.set_element<finance_recg_table>("finance_recg_table", plate_table());
    // "Q", "A" and "C" share the top 20 and come from different sources; they stay in source order
    // after "B" with top 10, giving B, Q, A, C. Each result of class 2 becomes "1" in place of its
    // text, so "p1" and "p2" give two. Key 0 and key 9, with only four classes, are dropped. The
    // cells with tops 5 and 1 make two rows, "c2" first.
    in.set_element<std::vector<tesk::OcrResult>>("qrcode_result", {field(1, "Q", 20), field(2, "p1", 0)});
    in.set_element<std::vector<tesk::OcrResult>>("linerecga_result",
                                                 {field(1, "A", 20), field(0, "keyless", 0), field(9, "far", 0)});
    in.set_element<std::vector<tesk::OcrResult>>(
        "linerecgb_result", {field(1, "B", 10), field(3, "c1", 5), field(3, "c2", 1), field(2, "p2", 0)});
    in.set_element<std::vector<tesk::OcrResult>>("linerecgc_result", {field(1, "C", 20)});
    const general_vertical_kv_ret record = run(ability, in);

    const auto& plates = record.fields.at("plate_number");
    EXPECT_EQ(texts_of(plates), Texts({"B", "Q", "A", "C"}));
    // The input sets no raw_text, so the run itself must have copied the text there.
    for (const auto& p : plates) EXPECT_EQ(p.raw_text, p.text);
    EXPECT_EQ(texts_of(record.fields.at("present")), Texts({"1", "1"}));
    EXPECT_EQ(record.fields.size(), 3u);  // plate_number, present, other; no keyless or far field
    ASSERT_EQ(record.table_rows.size(), 2u);
    EXPECT_EQ(record.table_rows[0].at("cell")[0].text, "c2");  // sorted top first
    EXPECT_EQ(record.table_rows[1].at("cell")[0].text, "c1");
}

TEST(PostprocessRun, StepsRunInOrderAndBadStepsAreSkipped) {
    ResourceDir dir;
    dir.write_text("steps.json", R"({"hook_map": {"plate_vertical_line_template_process": {"func": {
        "no_such_rule": {"input": ["plate_number"], "output": ["plate_number"]},
        "relation_vat_qr_corret": {"input": ["plate_number"], "output": ["plate_number"]},
        "single_sort_score": {"input": ["plate_number"], "output": ["plate_number"]},
        "single_plate_merge": {"input": ["plate_number"], "output": ["plate_number"],
                               "conf_file": {"plates": "filter_plate.txt", "root": "/"}}}}}})");
    PostprocessAbility ability;
    ASSERT_EQ(ability.init(dir.path(), kParams), 0);
    PacketData in;
    in.set_element<finance_recg_table>("finance_recg_table", plate_table());
    // All three readings have the same key and a mean of 0.9, so the merge sees a tie and keeps
    // the first. Without the sort by score that would be "ABC12345" at top 0. "AB1" is dropped for
    // being too short.
    tesk::OcrResult confident = field(1, "ABC12346", 5);
    confident.score = 0.9f;
    in.set_element<std::vector<tesk::OcrResult>>("linerecgb_result",
                                                 {field(1, "ABC12345", 0), confident, field(1, "AB1", 9)});
    testing::internal::CaptureStdout();
    const general_vertical_kv_ret record = run(ability, in);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("func_name: no_such_rule is not a rule, step skipped"), std::string::npos);
    // A rule whose keys do not fit fails (relation_vat_qr_corret) and the later steps still run:
    // the score sort puts the more confident near-duplicate first, so the merge keeps it.
    EXPECT_EQ(texts_of(record.fields.at("plate_number")), Texts({"ABC12346"}));

    // A text that is not valid UTF-8 fails the rule; the readings stay as grouped.
    in.set_element<std::vector<tesk::OcrResult>>("linerecgb_result",
                                                 {field(1, "ABC12345", 0), field(1, "ABC1234\xC3", 5)});
    EXPECT_EQ(texts_of(run(ability, in).fields.at("plate_number")), Texts({"ABC12345", "ABC1234\xC3"}));

    // An option file that is not valid UTF-8 fails the step before its rule runs.
    dir.write_text("filter_plate.txt", "good\nbad\xC3\n");
    in.set_element<std::vector<tesk::OcrResult>>(
        "linerecgb_result", {field(1, "ABC12345", 0), field(1, "ABC12346", 5), field(1, "AB1", 9)});
    // The merge would have dropped "AB1" and one of the near-duplicates, so three texts show that
    // it did not run.
    EXPECT_EQ(texts_of(run(ability, in).fields.at("plate_number")), Texts({"ABC12345", "ABC12346", "AB1"}));
}

TEST(PostprocessRun, ReadIfExistDict) {
    ResourceDir dir;
    dir.write_text("words.txt", "alpha\n\nbeta\n");
    PostprocessAbility ability;
    EXPECT_EQ(ability.read_if_exist_dict(dir.path() + "/words.txt"), 0);
    // The blank line is skipped. The list keeps repeated words in reading order, while the
    // dictionary holds each word once, which is why its size stays 2 after the second read.
    EXPECT_EQ(ability.if_exist_words(), Texts({"alpha", "beta"}));
    EXPECT_EQ(ability.if_exist_word_dict(), (std::map<std::string, int>{{"alpha", 0}, {"beta", 0}}));
    // Nothing is added by an empty path or a file that cannot be opened; a second read appends.
    EXPECT_EQ(ability.read_if_exist_dict(""), 12);
    // An unopenable file returns 0 just as a good one does, so the status does not tell them
    // apart; an empty path gives 12.
    EXPECT_EQ(ability.read_if_exist_dict(dir.path() + "/absent.txt"), 0);
    EXPECT_EQ(ability.if_exist_words().size(), 2u);
    EXPECT_EQ(ability.read_if_exist_dict(dir.path() + "/words.txt"), 0);
    EXPECT_EQ(ability.if_exist_words(), Texts({"alpha", "beta", "alpha", "beta"}));
    EXPECT_EQ(ability.if_exist_word_dict().size(), 2u);
}

// What a rule sees of the run's packet, recorded once per step.
struct StepView {
    Texts input;
    general_vert_conf_map options;
    finance_recg_table table;
    // Stays at -1 if the packet holds no angle, which sets it apart from the 0.25 that is passed
    // in.
    float theta = -1.0f;
    Texts plate_texts;  // the record's "plate_number" field as the step found it
};

TEST(PostprocessRun, EveryStepSeesItsOptionsTheTableAndTheAngle) {
    ResourceDir dir;
    dir.write_text("filter_plate.txt", "AAA\nBBB\n");
    dir.write_text("pairs.txt", "x y\n");
    dir.write_text("probe_only_here.txt", "never read: only filter_plate.txt is joined with the directory\n");
    // The raw string is broken off to insert the directory, because "pairs.txt" is opened by the
    // full path given in the step. The two steps use the same rule with different options, so
    // leftovers from the first would show in the second.
    dir.write_text("steps.json", R"({"hook_map": {"plate_vertical_line_template_process": {"func": {
        "probe": {"input": ["plate_number"],
                  "conf_file": {"plates": "filter_plate.txt", "here": "probe_only_here.txt", "mode": "SORT_X"}},
        "probe": {"input": ["second"], "conf_file": {"pairs": ")" + dir.path() + R"(/pairs.txt"}}}}}})");
    PostprocessAbility ability;
    std::vector<StepView> views;
    // The lambda holds views by reference, so views must outlive the runs. It copies what it needs
    // from the record at once, because the packet holds only a pointer to it.
    ability.bind_rule("probe", [&views](Texts input, Texts, PacketData& packet, Texts) {
        StepView view;
        view.input = input;
        view.options = packet.get_element<general_vert_conf_map>("conf_content", {});
        view.table = packet.get_element<finance_recg_table>("_recg_table", {});
        view.theta = packet.get_element<float>("theta", -1.0f);
        const auto* record = packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr);
        if (record != nullptr && record->fields.count("plate_number") != 0)
            view.plate_texts = texts_of(record->fields.at("plate_number"));
        views.push_back(view);
        return 0;
    });
    ASSERT_EQ(ability.init(dir.path(), kParams), 0);

    PacketData in;
    finance_recg_table table = plate_table();
    table.exist_tags["absent"] = 0;  // an if-exist class that nothing reads
    in.set_element<finance_recg_table>("finance_recg_table", table);
    // The input element "linerecga_thetas" reaches the steps under the name "theta", and the class
    // table under "_recg_table".
    in.set_element<float>("linerecga_thetas", 0.25f);
    in.set_element<std::vector<tesk::OcrResult>>("linerecgb_result",
                                                 {field(1, "LOW", 9), field(2, "seen", 0), field(1, "TOP", 1)});
    const general_vertical_kv_ret record = run(ability, in);
    ASSERT_EQ(views.size(), 2u);

    const StepView& first = views[0];
    EXPECT_EQ(first.input, Texts({"plate_number"}));
    ASSERT_EQ(first.options.size(), 3u);
    EXPECT_EQ(first.options.at("plates").single_set, Texts({"AAA", "BBB"}));  // read from the directory
    EXPECT_EQ(first.options.at("here").str, "probe_only_here.txt");          // not joined: a literal
    EXPECT_TRUE(first.options.at("here").single_set.empty());
    EXPECT_EQ(first.options.at("mode").str, "SORT_X");
    // "seen" with key 2 has turned the tag of "present" to 1 before the first step, while "absent"
    // had no result and stays 0.
    EXPECT_EQ(first.table.exist_tags, (std::map<std::string, int>{{"absent", 0}, {"present", 1}}));
    EXPECT_EQ(first.table.class_names, table.class_names);
    EXPECT_FLOAT_EQ(first.theta, 0.25f);
    EXPECT_EQ(first.plate_texts, Texts({"TOP", "LOW"}));  // grouped and sorted before the first step

    const StepView& second = views[1];
    EXPECT_EQ(second.input, Texts({"second"}));
    ASSERT_EQ(second.options.size(), 1u);  // the first step's options are gone
    ASSERT_EQ(second.options.at("pairs").pair_set.size(), 1u);
    EXPECT_EQ(second.options.at("pairs").pair_set[0], std::make_pair(std::string("x"), std::string("y")));
    EXPECT_EQ(second.table.exist_tags.at("present"), 1);
    EXPECT_FLOAT_EQ(second.theta, 0.25f);

    // The step's view of the class table is a copy: the record still gets its if-exist fields.
    EXPECT_EQ(texts_of(record.fields.at("present")), Texts({"1"}));
}

}  // namespace
}  // namespace qal_lunvek
