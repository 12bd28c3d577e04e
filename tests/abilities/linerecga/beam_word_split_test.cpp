/*
 * Checks how the step labels of a text line become single characters with boxes.
 * extract_word_infor_beam first stores path, text and scores in a line record; the box and network
 * input size are then set on it by hand, and a splitter turns each run of equal non-blank labels
 * into a word. A widened box limits the one to its right, so one changed rule can shift all later
 * boxes. The closing tests send one line through several splitters to keep their rules apart.
 */
#include "abilities/linerecga/beam_word_split.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace qal_lunvek {
namespace {

using ocr_seql_decode::SSeqLEngWordInfor;

// A line record from a K = 1 output, with its box and network input size.
struct Line {
    std::vector<int> labels;
    std::vector<float> scores;
    SSeqLEngWordInfor record;
};

Line make_line(const std::vector<int>& labels, const std::vector<float>& scores, CharTable& table, int wid, int hei,
               int input_wid, int input_hei) {
    Line line{labels, scores, {}};
    // With K = 1 there is one label and one score per step, so the labels are already the best
    // path.
    extract_word_infor_beam(scores, labels, 1, static_cast<int>(labels.size()), line.record, table, 0, "", "");
    // Extraction is given no sizes, so these four must be filled in before a splitter can compute
    // its pixels per step.
    line.record.wid = wid;
    line.record.hei = hei;
    line.record.input_wid = input_wid;
    line.record.input_hei = input_hei;
    return line;
}

WordList split_vit_small(const Line& line, float resize_ratio, int split_len, CharTable& table, CharCodeTable& codes) {
    // The list starts with one stale record, so a splitter that appended instead of replacing
    // would return a word too many.
    WordList out{SSeqLEngWordInfor()};
    const int t = static_cast<int>(line.labels.size());
    split_to_one_word_beam_vit_small({line.record}, {t}, {t}, {line.labels}, out, resize_ratio, table, 0, split_len,
                                     codes);
    return out;
}

struct Box {
    int left, wid;
};

// Reduces words to left and width, the two values the widening rules change.
std::vector<Box> boxes(const WordList& words) {
    std::vector<Box> out;
    for (const auto& w : words) out.push_back({w.left, w.wid});
    return out;
}

// This operator and the one below let EXPECT_EQ compare lists of boxes and print them on failure.
// They sit in Box's namespace so that argument-dependent lookup finds them.
bool operator==(const Box& a, const Box& b) { return a.left == b.left && a.wid == b.wid; }
std::ostream& operator<<(std::ostream& os, const Box& b) { return os << "(" << b.left << "," << b.wid << ")"; }

class BeamWordSplit : public ::testing::Test {
protected:
    // Both tables are keyed by label: one gives the text, the other its Unicode code point. Label
    // 0 is the blank and has no entry.
    CharTable table{{5, "A"}, {7, "B"}};
    CharCodeTable codes{{5, 65}, {7, 66}};
    // The blank at step 3 separates two equal characters, while 5 followed by 7 needs no blank.
    // The runs are steps 1-2, 4 and 5-6, which read "AAB".
    const std::vector<int> path{0, 5, 5, 0, 5, 7, 7};
    const std::vector<float> scores{0.1f, 0.6f, 0.8f, 0.2f, 0.7f, 0.9f, 0.5f};
};

TEST_F(BeamWordSplit, LineRecordHoldsTheWholePath) {
    Line line = make_line(path, scores, table, 140, 32, 400, 32);
    EXPECT_EQ(line.record.best_path, path);
    EXPECT_EQ(line.record.label_seq, std::vector<int>({5, 5, 7}));
    EXPECT_EQ(line.record.word_str, "AAB");
    EXPECT_EQ(line.record.path_str, "_AA_ABB");
    EXPECT_EQ(line.record.log_score, 1.0);
    EXPECT_EQ(line.record.top_k_scores, scores);

    SSeqLEngWordInfor remapped;
    // For this pair of "general_handwriting" and "ENG", 10785 becomes 2364, 10822 becomes the
    // blank 0, and 42 stays. With "CHN" below, 10785 is kept.
    extract_word_infor_beam({1, 1, 1}, {10785, 10822, 42}, 1, 3, remapped, table, 0, "general_handwriting", "ENG");
    EXPECT_EQ(remapped.best_path, std::vector<int>({2364, 0, 42}));
    SSeqLEngWordInfor plain;
    extract_word_infor_beam({1}, {10785}, 1, 3, plain, table, 0, "general_handwriting", "CHN");  // count beyond the data
    EXPECT_EQ(plain.best_path, std::vector<int>({10785}));
    SSeqLEngWordInfor no_steps;
    extract_word_infor_beam({1}, {5}, 0, 1, no_steps, table, 0, "", "");
    EXPECT_TRUE(no_steps.best_path.empty());
}

TEST_F(BeamWordSplit, SpansScoresAndWideInputScale) {
    // 400 - m < 0.001: scale = wid / (T * resize_ratio) = 140 / 7 = 20 pixels per step.
    Line line = make_line(path, scores, table, 140, 32, 400, 32);
    // For the middle box, the previous one ends at 20 + 40 = 60, so the left edge becomes 63. The
    // right edge is the smaller of 100 - 3 = 97 and 80 + 32 / 4 = 88, and 88 - 63 + 1 gives the
    // width of 26.
    const WordList words = split_vit_small(line, 1.0f, 6, table, codes);
    ASSERT_EQ(words.size(), 3u);
    // Both ends of a span are inclusive, so {4, 4} is a character of one step.
    const int spans[][2] = {{1, 2}, {4, 4}, {5, 6}};
    // A word's score is the highest step score in its span: 0.8 out of 0.6 and 0.8, 0.7 alone, and
    // 0.9 out of 0.9 and 0.5.
    const double best[] = {0.8, 0.7, 0.9};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(words[i].start_step, spans[i][0]);
        EXPECT_EQ(words[i].end_step, spans[i][1]);
        EXPECT_EQ(words[i].multi_step, spans[i][1] > spans[i][0]);
        EXPECT_FLOAT_EQ(static_cast<float>(words[i].score), static_cast<float>(best[i]));
        EXPECT_FLOAT_EQ(static_cast<float>(words[i].log_score), std::log(static_cast<float>(best[i])));
        EXPECT_EQ(words[i].char_type, 2);
        EXPECT_EQ(words[i].upper_first, 1);
        EXPECT_EQ(words[i].merge_count, 1);
        EXPECT_FALSE(words[i].unsplit);
        EXPECT_EQ(words[i].best_path, path);  // the whole line's path
        // With K = 1 a word carries one label per step: 2, 1 and 2 here.
        EXPECT_EQ(words[i].top_k_labels.size(), static_cast<size_t>(spans[i][1] - spans[i][0] + 1));
    }
    EXPECT_EQ(words[0].word_str, "A");
    EXPECT_EQ(words[2].word_str, "B");
    EXPECT_EQ(words[2].path_str, "BB");
    // Boxes 20x40, 80x20 and 100x40: only the middle one is narrow (20/32 <= 0.75). It moves to
    // 3 past the previous box and to the smaller of next.left - 3 and left + hei / 4.
    EXPECT_EQ(boxes(words), std::vector<Box>({{20, 40}, {63, 26}, {100, 40}}));
}

TEST_F(BeamWordSplit, GeneralScaleAndNarrowLastCharacter) {
    // m = 128: scale = ((32 / 4) * 7 / 128) * 128 * (128 / 128) / 7 = 8 pixels per step; every
    // box is narrow, and the last one reaches the line's right end.
    Line line = make_line(path, scores, table, 128, 32, 128, 32);
    // Unwidened, the boxes are (8,16), (32,8) and (40,16). The first ends at 8 + 32 / 4 = 16. The
    // second starts at 17 + 3 = 20 and ends at the smaller of 40 - 3 and 32 + 8, so at 37, which
    // makes it 18 wide. The last runs from 20 + 18 + 3 = 41 to 128, which is 88.
    const WordList words = split_vit_small(line, 1.0f, 4, table, codes);
    EXPECT_EQ(boxes(words), std::vector<Box>({{0, 17}, {20, 18}, {41, 88}}));
}

TEST_F(BeamWordSplit, BlankPathsAndShortListsGiveNoReadsBeyondTheData) {
    Line blanks = make_line({0, 0, 0}, {0.9f, 0.9f, 0.9f}, table, 30, 32, 30, 32);
    // A path of blanks has no runs, so even the stale record must be gone afterwards.
    EXPECT_TRUE(split_vit_small(blanks, 1.1f, 6, table, codes).empty());

    Line line = make_line(path, scores, table, 128, 32, 128, 32);
    WordList out;
    // No steps, counts or labels for the line: the spans still come from its path, nothing more.
    split_to_one_word_beam_vit_small({line.record}, {}, {}, {}, out, 1.1f, table, 0, 6, codes);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(out[0].top_k_labels.empty());
    // Without counts or labels no step score can be looked up, and the word keeps a score of 0.
    EXPECT_EQ(out[0].score, 0.0);
    // A label array shorter than the spans claim.
    split_to_one_word_beam_vit_small({line.record}, {7}, {700}, {{0, 5}}, out, 1.1f, table, 0, 6, codes);
    // out still held three words from the previous call; three again means that they were
    // replaced.
    ASSERT_EQ(out.size(), 3u);
    // The third word spans steps 5 and 6, past the two labels supplied, so it gets none.
    EXPECT_TRUE(out[2].top_k_labels.empty());
}

TEST(BeamWordSplitPunctuation, ChineseAndDigitContexts) {
    CharTable table{{2, "\xE4\xB8\xAD"}, {3, ","}, {4, "1"}, {5, "\xEF\xBC\x8C"}, {6, "2"}, {7, "."}};
    CharCodeTable codes{{2, 0x4E2D}, {3, 44}, {4, 49}, {5, 0xFF0C}, {6, 50}, {7, 46}};
    struct Case {
        std::vector<int> path;
        const char* model_kind;  // null: conv20 (always the plain normaliser)
        std::vector<std::string> texts;
    };
    // Punctuation follows its neighbours. A comma between Chinese characters becomes the
    // full-width U+FF0C, and a full-width comma between digits becomes the ASCII one. A full stop
    // after a Chinese character stays for conv20 but turns into U+3002 for "general_v4_officedoc",
    // while "something_else" leaves the comma alone.
    const Case cases[] = {
        {{2, 0, 3, 0, 2}, nullptr, {"\xE4\xB8\xAD", "\xEF\xBC\x8C", "\xE4\xB8\xAD"}},
        {{4, 0, 5, 0, 6}, nullptr, {"1", ",", "2"}},
        {{2, 0, 7}, nullptr, {"\xE4\xB8\xAD", "."}},
        {{2, 0, 7}, "general_v4_officedoc", {"\xE4\xB8\xAD", "\xE3\x80\x82"}},
        {{2, 0, 3}, "something_else", {"\xE4\xB8\xAD", ","}},
    };
    for (const Case& c : cases) {
        SSeqLEngWordInfor line;
        const int t = static_cast<int>(c.path.size());
        // The scores are all equal, since only the labels and their neighbours matter to this
        // test.
        extract_word_infor_beam(std::vector<float>(c.path.size(), 0.9f), c.path, 1, t, line, table, 0, "", "");
        line.wid = 100;
        line.hei = 32;
        line.input_wid = 100;
        line.input_hei = 32;
        WordList out;
        if (c.model_kind == nullptr)
            split_to_one_word_beam_conv20({line}, {t}, {t}, {c.path}, out, 1.1f, table, 0, 6, codes);
        else
            split_to_one_word_beam_vit_small_vary({line}, {t}, {t}, {c.path}, out, 1.1f, table, 0, 6, codes,
                                                  c.model_kind);
        std::vector<std::string> texts;
        for (const auto& w : out) texts.push_back(w.word_str);
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(BeamWordSplitVariants, EveryRuleKeepsBoxesInsideTheLine) {
    CharTable table{{1, "a"}, {2, "1"}, {3, ","}, {4, "\xE4\xB8\xAD"}};
    CharCodeTable codes{{1, 97}, {2, 49}, {3, 44}, {4, 0x4E2D}};
    const std::vector<int> path{1, 0, 2, 0, 3, 0, 4, 0, 1};
    const int t = static_cast<int>(path.size());
    SSeqLEngWordInfor line;
    extract_word_infor_beam(std::vector<float>(path.size(), 0.9f), path, 1, t, line, table, 0, "", "");
    line.wid = 90;
    line.hei = 40;
    // The input size is the line scaled to a height of 32: 90 * 32 / 40 = 72.
    line.input_wid = 72;
    line.input_hei = 32;
    const char* kinds[] = {"general_v4", "col_v3_general_v5", "row_v3_general_normal", "other"};
    // Slots 0 to 2 take the splitters called by name, and slots 3 to 6 take split_to_one_word_beam
    // with each of the four kinds.
    std::vector<WordList> results(7);
    split_to_one_word_beam_vit_small_pen({line}, {t}, {t}, {path}, results[0], 1.1f, table, 0, 6, codes);
    split_to_one_word_beam_vit_small_vary({line}, {t}, {t}, {path}, results[1], 1.1f, table, 0, 6, codes, "");
    split_to_one_word_beam_conv20({line}, {t}, {t}, {path}, results[2], 1.1f, table, 0, 6, codes);
    for (int k = 0; k < 4; ++k)
        split_to_one_word_beam({line}, {t}, {t}, {path}, results[3 + k], 1.1f, table, 0, 6, codes, kinds[k], true);
    for (const WordList& words : results) {
        ASSERT_EQ(words.size(), 5u);
        // One class per character of the path: letter 2, digit 1, comma 3, Chinese 0, then a
        // letter again.
        const int types[] = {2, 1, 3, 0, 2};
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].char_type, types[i]);
            EXPECT_GE(words[i].left, 0);
            EXPECT_GE(words[i].wid, 2);
            // left + wid - 1 is the last pixel of the box, which may reach the line's right edge
            // but not pass it.
            EXPECT_LE(words[i].left + words[i].wid - 1, line.left + line.wid);
        }
    }
}

TEST(BeamWordSplitVariants, NarrowCharactersWidenByEachSplittersRule) {
    // One character of each class, each a single step 10 pixels wide and 40 high (narrow), two
    // blank steps apart: scale = hei / (split_len * resize_ratio) = 10, line from x 5 to 135.
    // Expected boxes worked out by hand from each rule; earlier boxes move the next left bound.
    CharTable table{{1, "a"}, {2, "1"}, {3, ","}, {4, "\xE4\xB8\xAD"}};
    CharCodeTable codes{{1, 97}, {2, 49}, {3, 44}, {4, 0x4E2D}};
    const std::vector<int> path{1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 1};
    const int t = static_cast<int>(path.size());
    SSeqLEngWordInfor line;
    extract_word_infor_beam(std::vector<float>(path.size(), 0.9f), path, 1, t, line, table, 0, "", "");
    // A left edge other than 0 catches a rule that forgets to add the line's own offset.
    line.left = 5;
    line.wid = 130;
    line.hei = 40;
    line.input_wid = 104;
    line.input_hei = 32;
    using Split = std::function<void(WordList&)>;
    // Wraps any splitter that has the signature of vit_small. fn is captured by value because the
    // parameter is gone once plain returns, while the other captures are locals of the test and
    // outlive each call.
    auto plain = [&](decltype(&split_to_one_word_beam_vit_small) fn) {
        return Split([&, fn](WordList& out) { fn({line}, {t}, {t}, {path}, out, 1.0f, table, 0, 4, codes); });
    };
    auto by_kind = [&](const char* kind) {
        return Split([&, kind](WordList& out) {
            split_to_one_word_beam({line}, {t}, {t}, {path}, out, 1.0f, table, 0, 4, codes, kind, true);
        });
    };
    struct Case {
        const char* name;
        Split split;
        std::vector<Box> boxes;  // unwidened: (5,10) (35,10) (65,10) (95,10) (125,10)
    };
    // In the vit_small row the digit runs from 5 + 11 + 3 = 19 to 35 + 40 / 4 = 45, so it is 27
    // wide. The comma and the Chinese character end 40 / 2 = 20 pixels past their old left edge,
    // at 85 and 115. The pen row differs in starting the digit at 35 - 10 = 25 and leaving the
    // comma's left edge at 65.
    const Case cases[] = {
        {"vit_small", plain(split_to_one_word_beam_vit_small), {{5, 11}, {19, 27}, {49, 37}, {89, 27}, {119, 17}}},
        {"pen", plain(split_to_one_word_beam_vit_small_pen), {{5, 11}, {25, 21}, {65, 21}, {89, 27}, {119, 17}}},
        {"vary",
         Split([&](WordList& out) {
             split_to_one_word_beam_vit_small_vary({line}, {t}, {t}, {path}, out, 1.0f, table, 0, 4, codes, "");
         }),
         {{5, 11}, {25, 21}, {65, 21}, {89, 13}, {115, 21}}},
        {"conv20", plain(split_to_one_word_beam_conv20), {{5, 11}, {21, 25}, {51, 31}, {87, 24}, {116, 20}}},
        {"beam, office kind", by_kind("general_v4"), {{5, 11}, {19, 27}, {49, 33}, {85, 23}, {111, 25}}},
        {"beam, column kind", by_kind("col_v3_general_v5"), {{5, 24}, {32, 14}, {69, 13}, {85, 16}, {120, 16}}},
        {"beam, other kind", by_kind("other"), {{5, 24}, {35, 21}, {69, 13}, {93, 30}, {126, 10}}},
    };
    for (const Case& c : cases) {
        WordList out;
        c.split(out);
        EXPECT_EQ(boxes(out), c.boxes) << c.name;
    }
}

}  // namespace
}  // namespace qal_lunvek
