/*
 * Runs the line recogniser on configuration files and crops built by hand, so that the expected
 * texts, probabilities and angles can be worked out on paper. Table readers, path helpers and the
 * resize are called directly. The process tests use shared builders instead: one writes the
 * resources, another paints labels and scores into pixels, and the rest pack the fields into a
 * packet. An echo network hands the painted values back, and decoding turns them into text. Init
 * has to succeed before process, whose results are read from the output packet.
 */
#include "abilities/linerecga/linerecga_ability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "abilities/linerecga/linerecga_field_geometry.h"
#include "abilities/ocr_public/trimmed_angle.h"
#include "core/pipeline/pipeline.h"
#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

using lunvek_test::ResourceDir;
using Records = std::vector<tesk::OcrResult>;

// The index in the second column is stored one higher as the key: index 0 comes back as
// char_table[1], and index 93 with code 125 as char_code_table[94]. That leaves key 0 free for the
// blank label.
TEST(LinerecgaCharacterTable, LinesIndexesAndThe95EntryRule) {
    ResourceDir dir;
    std::string table;
    for (int i = 0; i <= 94; ++i) {
        table += std::to_string(32 + i) + " " + std::to_string(i);
        table += i == 93 ? "\n" : " " + std::string(1, static_cast<char>(33 + i)) + "\n";
    }
    dir.write_text("ascii95.txt", table);
    // A 96th entry turns the space rule off, so the missing text under key 94 stays empty.
    dir.write_text("ascii96.txt", table + "9 95 X\n");
    // The blank line, the words, the negative index, the index too large for an int and the lone
    // 70 add nothing. Index 0 comes twice and B replaces A, while a leading space or an extra word
    // does no harm.
    dir.write_text("messy.txt", "\n65 0 A\r\nnot a line\n66 -1 Z\n67 99999999999 Q\n66 0 B\n 67 1 C extra\n70");

    LinerecgaAbility ability;
    ASSERT_EQ(ability.read_table_dict(dir.path() + "/ascii95.txt"), 0);
    EXPECT_EQ(ability.char_table.size(), 95u);
    EXPECT_EQ(ability.char_table[94], " ");  // index 93 had no text; the rule gives it a space
    EXPECT_EQ(ability.char_table[1], "!");
    EXPECT_EQ(ability.char_code_table[94], 32 + 93);

    LinerecgaAbility wider;
    ASSERT_EQ(wider.read_table_dict(dir.path() + "/ascii96.txt"), 0);
    EXPECT_EQ(wider.char_table.size(), 96u);
    EXPECT_EQ(wider.char_table[94], "");

    LinerecgaAbility messy;
    ASSERT_EQ(messy.read_table_dict(dir.path() + "/messy.txt"), 0);
    EXPECT_EQ(messy.char_table, (std::map<int, std::string>{{1, "B"}, {2, "C"}}));  // the later line wins
    EXPECT_EQ(messy.char_code_table, (std::map<int, int>{{1, 66}, {2, 67}}));

    EXPECT_EQ(messy.read_table_dict(dir.path() + "/absent.txt"), 12);
}

TEST(LinerecgaCharacterTable, OtherReadersAndPathHelpers) {
    ResourceDir dir;
    dir.write_text("margins.txt", "name 0.1 0.2\nname 0.3 0.4\nshort 1\n");
    dir.write_text("classes.txt", "x\n\ny\n");
    LinerecgaAbility ability;
    // A repeated name replaces its earlier pair, so 0.3 and 0.4 win, and a line with one number is
    // dropped.
    EXPECT_EQ(ability.read_expand_dict(dir.path() + "/margins.txt"), 0);
    EXPECT_EQ(ability.expand_dict, (std::map<std::string, std::vector<float>>{{"name", {0.3f, 0.4f}}}));
    EXPECT_EQ(ability.read_expand_dict(dir.path() + "/absent.txt"), 12);
    EXPECT_EQ(ability.read_class_tables_dict(dir.path() + "/classes.txt"), 0);
    // The class reader appends, so a second read of the same file doubles the list. An empty path
    // counts as nothing to read and returns 0.
    EXPECT_EQ(ability.read_class_tables_dict(dir.path() + "/classes.txt"), 0);
    EXPECT_EQ(ability.class_tables, (std::vector<std::string>{"x", "y", "x", "y"}));
    EXPECT_EQ(ability.read_class_tables_dict(""), 0);
    EXPECT_EQ(ability.read_class_tables_dict(dir.path() + "/absent.txt"), 12);

    // Runs of one label shrink to a single entry and blanks (0) are dropped, yet the blank between
    // the 3s keeps them apart: 3 3 _ 3 5 5 becomes 3 3 5. The scores shrink in step, with 0.8 kept
    // for the run 0.8, 0.7.
    std::vector<int> labels{0, 3, 3, 0, 3, 5, 5, 0};
    std::vector<float> scores{0.9f, 0.8f, 0.7f, 0.9f, 0.6f, 0.5f, 0.4f, 0.9f};
    LineRecognizerCommon::path_elimination(labels, scores, 0);
    EXPECT_EQ(labels, std::vector<int>({3, 3, 5}));
    EXPECT_EQ(scores, std::vector<float>({0.8f, 0.6f, 0.5f}));
    std::vector<int> no_labels;
    std::vector<float> no_scores;
    LineRecognizerCommon::path_elimination(no_labels, no_scores, 0);
    EXPECT_TRUE(no_labels.empty() && no_scores.empty());
    std::vector<int> long_labels{1, 2, 3};
    std::vector<float> short_scores{0.5f};
    LineRecognizerCommon::path_elimination(long_labels, short_scores, 0);
    EXPECT_EQ(long_labels, std::vector<int>({1}));

    std::map<int, std::string> table{{1, "a"}, {2, "b"}};
    // Label 7 has no entry and adds no text, but the lookup inserts it, so the map passed in is
    // changed.
    EXPECT_EQ(LineRecognizerCommon::path_to_string({1, 7, 2}, table), "ab");
    EXPECT_EQ(table.count(7), 1u);

    const std::vector<int> path{0, 1, 1, 0, 2};
    const std::vector<float> path_scores{0.1f, 0.9f, 0.8f, 0.1f, 0.7f};
    tesk::OcrResult result;
    // This call collapses the path itself, so it takes the raw label of each step: 0 1 1 0 2 gives
    // "ab" with one score per character kept.
    LineRecognizerCommon::extract_word_infor(path, path_scores, 0, table, result);
    EXPECT_EQ(result.text, "ab");
    EXPECT_EQ(result.char_probs, std::vector<float>({0.9f, 0.7f}));
    EXPECT_EQ(LineRecognizerCommon::loop_pool_size(100, 3), 13);
}

// In these cases the scaled width is the largest whole number strictly below cols * 32 / rows, so
// an exact quotient loses one: 50 x 20 gives 80 and then 79. The input width fits the same
// quotient cut down to a multiple of 4 and held between 80 and 900: 94 x 20 gives 150.4 and then
// 148.
TEST(LinerecgaFieldGeometry, WidthCheckAndInputWidth) {
    struct Case {
        int cols, rows, scaled, input_width;
    };
    const Case cases[] = {
        {100, 30, 106, 104}, {30, 100, 9, 80},   {50, 20, 79, 80},    {94, 20, 150, 148},
        {1000, 20, 1599, 900}, {2000, 20, 3199, 900}, {16, 100, 5, 80}, {15, 100, 4, 80},
        {5, 32, 4, 80},      {3001, 32, 3000, 900}, {1, 1, 31, 80},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linerecga_scaled_width(c.cols, c.rows), c.scaled) << c.cols << "x" << c.rows;
        EXPECT_EQ(linerecga_input_width(c.cols, c.rows), c.input_width) << c.cols << "x" << c.rows;
    }
    // Four angles lose the smallest and the largest before averaging: -0.2 and 0.3 go, leaving
    // (0.1 + 0.05) / 2 = 0.075. One or two angles are averaged as they are, and an empty list
    // gives 0.
    const std::pair<std::vector<float>, float> angles[] = {
        {{0.1f, 0.3f, -0.2f, 0.05f}, 0.075f}, {{0.2f}, 0.2f}, {{0.1f, 0.3f}, 0.2f}, {{}, 0.0f}};
    for (const auto& a : angles) EXPECT_FLOAT_EQ(trimmed_mean_angle(a.first), a.second);
}

// The document type "doc": classes text (recogniser a, a table field), plate (recogniser b).
std::string doc_json(const std::string& block) {
    return R"({"hook_map": {}, "ipt_map": {"doc_vertical_line_recg_C": [)" + block + "]}}";
}

const char* const kGoodBlock =
    R"({"table_dict_path": "chars.txt", "img_norm_hei": 32, "color_flag": 1, "cand_num": 3})";

std::map<std::string, std::string> params() {
    return {{"object_type", "doc"}, {"json_path", "doc.json"}, {"model", "general.bin"},
            {"model_key", lunvek_test::kResourceKeyHex}};
}

// The table gives A index 4 and B index 6, which the reader shifts to labels 5 and 7, the values
// the crops are painted with.
ResourceDir recogniser_resources(const std::string& block, const char* network = "general_echo.onnx") {
    ResourceDir dir;
    dir.write_text("doc.json", doc_json(block));
    dir.write_text("chars.txt", "65 4 A\n66 6 B\n");
    dir.write_network_model("general.bin", network);
    return dir;
}

TEST(LinerecgaInit, ConfigurationChecks) {
    {
        // A configuration without the recogniser's entry is no error: init returns 0 but leaves
        // the recogniser off, with no network loaded and no table read.
        ResourceDir dir;
        dir.write_text("doc.json", R"({"ipt_map": {}})");
        LinerecgaAbility ability;
        EXPECT_EQ(ability.init(dir.path(), params()), 0);
        EXPECT_FALSE(ability.is_enabled());
        EXPECT_EQ(ability.get_predictor(), nullptr);
        EXPECT_TRUE(ability.char_table.empty());
    }
    struct Case {
        const char* block;
        int status;
    };
    // A missing, wrongly typed or out-of-range value gives -1101, even a height written as the
    // string "32". A table file that cannot be opened gives -1 here, not the 12 that
    // read_table_dict returns.
    const Case cases[] = {
        {R"({"img_norm_hei": 32, "color_flag": 1})", -1101},
        {R"({"table_dict_path": "", "img_norm_hei": 32})", -1101},
        {R"({"table_dict_path": 7, "img_norm_hei": 32})", -1101},
        {R"({"table_dict_path": "absent.txt", "img_norm_hei": 32})", -1},
        {R"({"table_dict_path": "chars.txt"})", -1101},  // img_norm_hei stays 0
        {R"({"table_dict_path": "chars.txt", "img_norm_hei": -4})", -1101},
        {R"({"table_dict_path": "chars.txt", "img_norm_hei": 32, "split_len": 0})", -1101},
        {R"({"table_dict_path": "chars.txt", "img_norm_hei": 32, "resize_ratio": 0})", -1101},
        {R"({"table_dict_path": "chars.txt", "img_norm_hei": 32, "color_flag": 2})", -1101},
        {R"({"table_dict_path": "chars.txt", "img_norm_hei": "32"})", -1101},
        {kGoodBlock, 0},
        {R"({"table_dict_path": "chars.txt", "img_norm_hei": 32, "color_flag": 0, "resize_ratio": 1.5})", 0},
    };
    for (const Case& c : cases) {
        ResourceDir dir = recogniser_resources(c.block);
        LinerecgaAbility ability;
        EXPECT_EQ(ability.init(dir.path(), params()), c.status) << c.block;
        EXPECT_EQ(ability.get_predictor() != nullptr, c.status == 0) << c.block;
        // A refused init keeps the settings it had: the recogniser stays off.
        EXPECT_EQ(ability.is_enabled(), c.status == 0) << c.block;
    }
    {
        // A present entry switches the recogniser on, whatever its form, so init reaches the table
        // checks, whose messages carry fixed numbers; the refusal then puts the switch back.
        struct Entry {
            const char* entry;
            const char* printed;
        };
        const Entry entries[] = {
            {"[]", "table_dict_path error 310\n"},
            {"{}", "table_dict_path error 310\n"},
            {R"([{"img_norm_hei": 32}])", "table_dict_path error 310\n"},
            {R"([{"table_dict_path": "", "img_norm_hei": 32}])", "step err line 292\n"},
        };
        for (const Entry& e : entries) {
            ResourceDir dir = recogniser_resources(kGoodBlock);
            dir.write_text("doc.json", std::string(R"({"ipt_map": {"doc_vertical_line_recg_C": )") + e.entry + "}}");
            LinerecgaAbility ability;
            testing::internal::CaptureStdout();
            EXPECT_EQ(ability.init(dir.path(), params()), -1101) << e.entry;
            const std::string printed = testing::internal::GetCapturedStdout();
            EXPECT_NE(printed.find(e.printed), std::string::npos) << e.entry << ": " << printed;
            EXPECT_FALSE(ability.is_enabled()) << e.entry;
        }
    }
    {
        ResourceDir dir = recogniser_resources(kGoodBlock);
        // Written after recogniser_resources so that it overwrites the valid network.
        // Configuration and table pass, and the load then fails with 17.
        dir.write_text("general.bin", "not a model");
        LinerecgaAbility ability;
        EXPECT_EQ(ability.init(dir.path(), params()), 17);
    }
}

// A 128 x 32 text crop for the echo network: per 4-column block, plane B holds the label and
// plane G the score (255 -> 1.0).
cv::Mat text_crop(const std::vector<int>& labels, const std::vector<int>& greens) {
    // The crop starts as label 0 with score 1.0 throughout, so blocks beyond the given lists read
    // as certain blanks. Its 128 columns make 32 blocks, and labels past the 32nd are ignored.
    cv::Mat crop(32, 128, CV_8UC3, cv::Scalar(0, 255, 0));
    for (int block = 0; block < 32; ++block) {
        const int label = block < static_cast<int>(labels.size()) ? labels[static_cast<size_t>(block)] : 0;
        const int green = block < static_cast<int>(greens.size()) ? greens[static_cast<size_t>(block)] : 255;
        crop(cv::Rect(block * 4, 0, 4, 32)).setTo(cv::Scalar(label, green, 0));
    }
    return crop;
}

tesk::OcrResult field(int det_id, const cv::Mat& crop, float dy = 0.0f) {
    // The top edge runs from (10, 20) to (110, 20 + dy), so dy sets the angle the process tests
    // expect, atan2(dy, 100).
    tesk::OcrResult r({10, 20, 110, 20 + dy, 110, 50, 10, 50}, static_cast<float>(det_id), 0.75f);
    r.slice_img = crop;
    r.attributes["plate_color"] = {"blue", 0.9f};
    return r;
}

// A field's det_id counts from 1 into class_names: 1 is text, 2 plate and 3 stamp, while 0 and 4
// match nothing. Text is recognised and gives an angle, stamp is recognised without one, and plate
// goes to the other recogniser although it is tagged as a table field.
finance_recg_table doc_table() {
    finance_recg_table table;
    table.class_names = {"text", "plate", "stamp"};
    table.recga_classes = {"text", "stamp"};
    table.recgb_classes = {"plate"};
    table.table_tags = {"text", "plate"};
    table.expand_ratios["text"] = {0.1f, 0.2f};
    return table;
}

PacketData request(const Records& fields) {
    PacketData in;
    in.set_element("linedetect_result", fields);
    in.set_element("finance_recg_table", doc_table());
    in.set_element("direct_output_img", cv::Mat(64, 256, CV_8UC3, cv::Scalar::all(0)));
    return in;
}

class LinerecgaProcess : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::make_unique<ResourceDir>(recogniser_resources(kGoodBlock));
        std::map<std::string, std::string> config;
        // Inside a pipeline the network's key is prefixed with the pipeline and ability names, so
        // only "model" is renamed and the other keys stay plain.
        for (const auto& p : params()) config[p.first == "model" ? "zazavezaz.linerecga.model" : p.first] = p.second;
        pipeline.reset(Pipeline::create("zazavezaz"));
        ASSERT_EQ(pipeline->push_ability("linerecga"), 0);
        ASSERT_EQ(pipeline->init(dir->path(), config), 0);
    }
    void TearDown() override {
        // Pipeline::destroy takes the address of a raw pointer, so ownership has to leave the
        // unique_ptr first; otherwise its deleter would delete the same object again.
        Pipeline* p = pipeline.release();
        Pipeline::destroy(&p);
    }

    std::unique_ptr<ResourceDir> dir;
    std::unique_ptr<Pipeline> pipeline;
};

TEST_F(LinerecgaProcess, ReadsTheFieldTextWithOneProbabilityPerWord) {
    // Blocks [_, A, A, _, A, B, B, _ ...] with labels 5 = "A" and 7 = "B".
    const std::vector<int> labels{0, 5, 5, 0, 5, 7, 7, 0};
    // The greens set the scores: 153 / 255 = 0.6 for the first A, 1.0 for the A after the blank
    // and 204 / 255 = 0.8 for B. The blank at block 3 keeps the two As apart, while B's two blocks
    // merge.
    Records fields{field(1, text_crop(labels, {})),
                   field(1, text_crop(labels, {255, 153, 153, 255, 255, 204, 204}), 10.0f)};
    PacketData out;
    ASSERT_EQ(pipeline->process(request(fields), out), 0);
    const Records results = out.get_element<Records>("linerecga_result", Records());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].text, "AAB");
    EXPECT_EQ(results[0].char_probs, std::vector<float>({1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(results[1].text, "AAB");
    ASSERT_EQ(results[1].char_probs.size(), 3u);
    const float expected[] = {0.6f, 1.0f, 0.8f};
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(results[1].char_probs[i], expected[i], 1e-4) << i;

    // The record is otherwise the field's own.
    EXPECT_EQ(results[0].det_id, 1);
    EXPECT_FLOAT_EQ(results[0].score, 0.75f);
    EXPECT_EQ(results[0].crop_coords, results[0].coords);
    EXPECT_EQ(results[0].attributes.at("plate_color").first, "blue");
    EXPECT_EQ(results[0].slice_img.cols, 128);
    // Two table fields, flat and rising by 10 over 100: the mean of the two angles.
    EXPECT_FLOAT_EQ(out.get_element<float>("linerecga_thetas", -1.0f), 0.5f * (0.0f + std::atan2(10.0f, 100.0f)));
}

TEST_F(LinerecgaProcess, SkipsFieldsItDoesNotRead) {
    const cv::Mat crop = text_crop({0, 5, 0, 7}, {});
    // Six fields go in and one record comes out. The wide crop is all blanks, and a blank line
    // still yields a record, so reading it by mistake would show up as a second result.
    Records fields{
        field(2, crop, 5.0f),                            // routed to the plate recogniser: no angle either
        field(0, crop), field(4, crop),                  // no such class
        field(1, cv::Mat(), 10.0f),                      // table field without a crop: angle only
        field(3, cv::Mat(20, 2000, CV_8UC3, cv::Scalar(0, 255, 0))),  // scaled width 3199: too wide
        field(3, crop),                                  // recognised
    };
    PacketData out;
    ASSERT_EQ(pipeline->process(request(fields), out), 0);
    const Records results = out.get_element<Records>("linerecga_result", Records());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, "AB");
    EXPECT_EQ(results[0].det_id, 3);
    EXPECT_FLOAT_EQ(out.get_element<float>("linerecga_thetas", -1.0f), std::atan2(10.0f, 100.0f));

    // A line of blanks is still a result, with no text; no fields give an empty list.
    ASSERT_EQ(pipeline->process(request({field(1, text_crop({}, {}))}), out), 0);
    const Records blank = out.get_element<Records>("linerecga_result", Records());
    ASSERT_EQ(blank.size(), 1u);
    EXPECT_EQ(blank[0].text, "");
    EXPECT_TRUE(blank[0].char_probs.empty());
    // The same packet is used again, so each run has to replace both keys. The default of one
    // record makes a missing key show up as a non-empty list.
    ASSERT_EQ(pipeline->process(request({}), out), 0);
    EXPECT_TRUE(out.get_element<Records>("linerecga_result", Records{tesk::OcrResult()}).empty());
    EXPECT_EQ(out.get_element<float>("linerecga_thetas", -1.0f), 0.0f);
}

// Init accepts a network that does not suit the mode; the mismatch appears only at process, as
// status 16. The ability is driven without a pipeline here, so params() keeps its plain "model"
// key.
TEST(LinerecgaProcessModes, GreyInputOffRecogniserAndInferenceFailure) {
    const Records fields{field(1, text_crop({0, 5, 0, 7}, {}))};
    {
        // Grey mode runs a one-plane input; the echo network wants three planes, so inference fails.
        ResourceDir dir = recogniser_resources(R"({"table_dict_path": "chars.txt", "img_norm_hei": 32})");
        LinerecgaAbility ability;
        ASSERT_EQ(ability.init(dir.path(), params()), 0);
        PacketData out;
        EXPECT_EQ(ability.process(request(fields), out), 16);
        EXPECT_FALSE(out.has_element("linerecga_result"));
    }
    {
        // A network with a single output: the label fetch fails.
        ResourceDir dir = recogniser_resources(kGoodBlock, "classifier_bias.onnx");
        LinerecgaAbility ability;
        ASSERT_EQ(ability.init(dir.path(), params()), 0);
        PacketData out;
        EXPECT_EQ(ability.process(request(fields), out), 16);
    }
    {
        // Switched off: the fields are skipped and the keys still published.
        ResourceDir dir;
        dir.write_text("doc.json", R"({"ipt_map": {}})");
        LinerecgaAbility ability;
        ASSERT_EQ(ability.init(dir.path(), params()), 0);
        PacketData out;
        ASSERT_EQ(ability.process(request(fields), out), 0);
        EXPECT_TRUE(out.get_element<Records>("linerecga_result", Records{tesk::OcrResult()}).empty());
        EXPECT_EQ(out.get_element<float>("linerecga_thetas", -1.0f), 0.0f);
    }
}

TEST(LinerecgaProcessModes, GreyModeFeedsTheWholeLineScaledToTheInputWidth) {
    // 128 x 32: the input is 128 x 32 as well, so every 4-column block reaches the network
    // unchanged, the last character in the right tenth of the line included.
    cv::Mat crop(32, 128, CV_8UC3, cv::Scalar::all(0));
    // Equal planes keep their value through the grey conversion, so 5 and 7 arrive as the labels
    // of blocks 1 and 30. Widening the line by 1.1 to 140 and cutting it at 128 would lose the
    // columns from about 116 on, and with them the B at 120.
    crop(cv::Rect(4, 0, 4, 32)).setTo(cv::Scalar::all(5));
    crop(cv::Rect(120, 0, 4, 32)).setTo(cv::Scalar::all(7));
    ResourceDir dir =
        recogniser_resources(R"({"table_dict_path": "chars.txt", "img_norm_hei": 32})", "general_grey_echo.onnx");
    LinerecgaAbility ability;
    ASSERT_EQ(ability.init(dir.path(), params()), 0);
    PacketData out;
    ASSERT_EQ(ability.process(request({field(1, crop)}), out), 0);
    const Records results = out.get_element<Records>("linerecga_result", Records());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].text, "AB");
}

TEST(LinerecgaResize, ChannelBranches) {
    LinerecgaAbility ability;
    ability.img_norm_hei = 32;
    cv::Mat out;
    EXPECT_EQ(ability.resize_image_width(cv::Mat(20, 50, CV_8UC3, cv::Scalar::all(9)), out, 120), 0);
    EXPECT_EQ(out.size(), cv::Size(120, 32));
    // One channel: fixed height with the width times resize_ratio (1.1), at least as wide as high.
    EXPECT_EQ(ability.resize_image_width(cv::Mat(20, 50, CV_8UC1, cv::Scalar::all(9)), out, 120), 0);
    // 32 * 50 / 20 * 1.1 = 88, and the requested 120 plays no part. The next image gives 32 * 10 /
    // 40 * 1.1 = 8.8, which is raised to the height of 32.
    EXPECT_EQ(out.size(), cv::Size(88, 32));
    EXPECT_EQ(out.type(), CV_8UC1);
    EXPECT_EQ(ability.resize_image_width(cv::Mat(40, 10, CV_8UC1, cv::Scalar::all(9)), out, 120), 0);
    EXPECT_EQ(out.size(), cv::Size(32, 32));
    cv::Mat untouched(3, 3, CV_8UC1);
    // Four channels, an empty image and a zero width are refused with -1; after the first refusal
    // the output still has its old size.
    EXPECT_EQ(ability.resize_image_width(cv::Mat(20, 50, CV_8UC4), untouched, 120), -1);
    EXPECT_EQ(untouched.size(), cv::Size(3, 3));
    EXPECT_EQ(ability.resize_image_width(cv::Mat(), untouched, 120), -1);
    EXPECT_EQ(ability.resize_image_width(cv::Mat(20, 50, CV_8UC3), untouched, 0), -1);
}

}  // namespace
}  // namespace qal_lunvek
