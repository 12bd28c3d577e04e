/*
 * Follows recognised words through the steps that turn them into a final line: merging repeats,
 * attaching alternative readings, selecting and boxing words, and combining word candidates into
 * whole-line candidates. Hand-built words go in through word() and line_of(), and the tests
 * compare texts, boxes and scores with values worked out by hand. Each step is called on its own,
 * so a test must fill in whatever fields the step reads, such as the top-k arrays or
 * cand_word_vec.
 */
#include "abilities/linerecga/word_candidates.h"

#include <gtest/gtest.h>

#include <cmath>

#include "abilities/linerecga/line_word_decode.h"

namespace qal_lunvek {
namespace {

using ocr_seql_decode::SSeqLEngLineInfor;
using ocr_seql_decode::SSeqLEngWordInfor;

// Keeps log_score in step with score, so a test that needs another log score must overwrite it
// afterwards. The score must be above zero for the logarithm to be finite.
SSeqLEngWordInfor word(const std::string& text, int left, int wid, int type, double score, int hei = 32) {
    SSeqLEngWordInfor w;
    w.word_str = text;
    w.left = left;
    w.wid = wid;
    w.hei = hei;
    w.char_type = type;
    w.score = score;
    w.log_score = std::log(score);
    w.merge_count = 1;
    return w;
}

TEST(RemoveDuplicateWord, MergesRepeatsOverOverlappingBoxes) {
    WordList digits{word("5", 10, 8, 1, 0.9), word("5", 12, 8, 1, 0.7), word("6", 30, 8, 1, 0.9)};
    // Round log scores replace the logarithms of 0.9 and 0.7, so the merged value can be worked
    // out by hand.
    digits[0].log_score = -0.1;
    digits[1].log_score = -0.3;
    ocr_seql_decode::remove_duplicate_word(digits);
    ASSERT_EQ(digits.size(), 2u);
    EXPECT_EQ(digits[0].left, 11);  // mean box
    EXPECT_EQ(digits[0].wid, 8);
    EXPECT_EQ(digits[0].merge_count, 2);
    EXPECT_TRUE(digits[0].multi_step);
    // The better log score -0.1 is halved to -0.05, beats -0.3, and is halved again, which gives
    // -0.025.
    EXPECT_DOUBLE_EQ(digits[0].log_score, std::max(std::max(-0.1, -0.1) / 2, -0.3) / 2);
    EXPECT_EQ(digits[1].word_str, "6");

    struct Case {
        int second_left;
        size_t words_left;
    };
    // Two class-0 words of width 10: overlap 5 gives (5 - 1) / 10 = 0.4, below 0.6; overlap 8
    // gives 0.7.
    for (const Case& c : {Case{5, 2}, Case{2, 1}}) {
        WordList chinese{word("\xE4\xB8\xAD", 0, 10, 0, 0.9), word("\xE4\xB8\xAD", c.second_left, 10, 0, 0.8)};
        ocr_seql_decode::remove_duplicate_word(chinese);
        EXPECT_EQ(chinese.size(), c.words_left) << c.second_left;
    }

    WordList one{word("5", 10, 8, 1, 0.9)};
    ocr_seql_decode::remove_duplicate_word(one);
    EXPECT_EQ(one[0].merge_count, 1);

    std::vector<int> short_flags;  // grown to the word count
    // The second box has zero width, so the overlap is asked for with an empty box. The check
    // covers the number of flags, not their values.
    WordList two{word("5", 10, 8, 1, 0.9), word("5", 10, 0, 1, 0.9)};
    ocr_seql_decode::get_duplicate_word_flag(two, short_flags);
    EXPECT_EQ(short_flags.size(), 2u);
}

TEST(AddWordCandidateBeam, AlternativeReadingsFromTheFirstStep) {
    CharTable table{{5, "a"}, {7, "7"}, {9, ","}};
    CharCodeTable codes{{5, 97}, {7, 55}, {9, 44}};
    SSeqLEngWordInfor w = word("a", 0, 10, 2, 0.8);
    w.upper_first = 1;
    w.start_step = 2;
    w.end_step = 3;
    // Steps 2 and 3 with a beam of 4 take eight entries, step by step. The second step holds label
    // 1, which is not in the table, with scores of 1, so reading past the first step would show up
    // in the results.
    w.top_k_labels = {5, 7, 5, 9, 1, 1, 1, 1};
    w.top_k_scores = {0.8f, 0.15f, 0.04f, 0.01f, 1, 1, 1, 1};

    WordList words{w};
    add_word_candidate_beam(words, table, codes, 0, 3, 4);
    ASSERT_EQ(words[0].cand_word_vec.size(), 2u);  // rank 2 repeats rank 0
    // The first candidate is an upper-cased copy because upper_first is set; the word itself keeps
    // its lower-case text.
    EXPECT_EQ(words[0].cand_word_vec[0].word_str, "A");
    EXPECT_EQ(words[0].word_str, "a");
    const SSeqLEngWordInfor& alt = words[0].cand_word_vec[1];
    EXPECT_EQ(alt.word_str, "7");
    EXPECT_EQ(alt.char_type, 1);
    EXPECT_EQ(alt.upper_first, 0);
    EXPECT_FLOAT_EQ(static_cast<float>(alt.score), 0.15f);
    EXPECT_FLOAT_EQ(static_cast<float>(alt.log_score), std::log(0.15f));
    EXPECT_EQ(alt.best_path, std::vector<int>({7}));
    EXPECT_FALSE(alt.from_best_path);
    EXPECT_EQ(alt.start_step, 2);
    EXPECT_EQ(alt.end_step, 3);

    words = {w};
    // One more rank than before brings in label 9, the comma, as a third candidate of type 3.
    add_word_candidate_beam(words, table, codes, 0, 4, 4);
    ASSERT_EQ(words[0].cand_word_vec.size(), 3u);
    EXPECT_EQ(words[0].cand_word_vec[2].char_type, 3);

    words = {w};
    // Rank 1 is dropped as label 7 and rank 2 repeats rank 0, so one candidate is left.
    add_word_candidate_beam(words, table, codes, 8, 3, 4);  // label_dim - 1 = 7 is never a candidate
    EXPECT_EQ(words[0].cand_word_vec.size(), 1u);

    // Pairs of candidate count and beam: a count above the beam, or a count of one or less, adds
    // nothing.
    const int no_ops[][2] = {{3, 2}, {0, 4}, {1, 4}, {-1, 4}};
    for (const auto& c : no_ops) {
        words = {w};
        add_word_candidate_beam(words, table, codes, 0, c[0], c[1]);
        EXPECT_TRUE(words[0].cand_word_vec.empty()) << c[0] << " " << c[1];
    }

    SSeqLEngWordInfor bare = word("a", 0, 10, 2, 0.8);
    // word() sets no top-k scores, so label 7 at rank 1 has no score to go with it.
    bare.top_k_labels = {5, 7};  // fewer labels and scores than the beam
    words = {bare};
    add_word_candidate_beam(words, table, codes, 0, 4, 4);
    EXPECT_EQ(words[0].cand_word_vec.size(), 1u);
}

SSeqLEngLineInfor line_of(const WordList& words) {
    SSeqLEngLineInfor line;
    line.word_vec = words;
    line.wid = 300;
    line.hei = 32;
    // A marker value that the decoding tests look for in the result, to see that line fields are
    // carried over.
    line.spare_int_1 = 4;
    return line;
}

std::vector<std::string> texts(const SSeqLEngLineInfor& line) {
    std::vector<std::string> out;
    for (const auto& w : line.word_vec) out.push_back(w.word_str);
    return out;
}

TEST(LineWordDecode, ConfidenceRules) {
    struct Case {
        WordList words;
        const char* model_kind;
        int result;
        size_t words_out;
    };
    // The first two lists differ in the first word's score alone, 0.9 against 0.5, and that
    // decides between acceptance and refusal. A lone word at 0.68 fails for "row_v3_" but passes
    // for the other two kinds, while 0.7 is enough for "row_v3_". An empty line is a success, not
    // a refusal.
    const Case cases[] = {
        {{word("a", 0, 20, 2, 0.9), word("b", 40, 20, 2, 0.5), word("c", 80, 20, 2, 0.6)}, "row_v3_", 0, 3},
        {{word("a", 0, 20, 2, 0.5), word("b", 40, 20, 2, 0.5), word("c", 80, 20, 2, 0.6)}, "row_v3_", -1, 0},
        {{word("a", 0, 20, 2, 0.68)}, "row_v3_", -1, 0},
        {{word("a", 0, 20, 2, 0.68)}, "row_v3_general_normal", 0, 1},
        {{word("a", 0, 20, 2, 0.68)}, "general_edu_formula", 0, 1},
        {{word("a", 0, 20, 2, 0.7)}, "row_v3_", 0, 1},
        {{}, "row_v3_", 0, 0},
    };
    for (const Case& c : cases) {
        SSeqLEngLineInfor in = line_of(c.words);
        SSeqLEngLineInfor out;
        EXPECT_EQ(line_word_decode(in, out, true, true, c.model_kind), c.result) << c.words.size();
        EXPECT_EQ(out.word_vec.size(), c.words_out);
        // This holds for refused lines too: they lose their words but keep the line's own fields.
        EXPECT_EQ(out.wid, 300);
        EXPECT_EQ(out.spare_int_1, 4);
        EXPECT_EQ(in.word_vec.size(), c.words.size());  // the input is never changed
    }
}

TEST(LineWordDecode, SelectionSuppressionAndBoxes) {
    // A weak punctuation mark at the end of a line goes unless every word is kept.
    const WordList tail{word("a", 0, 20, 2, 0.9), word("b", 40, 20, 2, 0.9), word(",", 80, 20, 3, 0.5)};
    for (bool keep_all : {false, true}) {
        SSeqLEngLineInfor in = line_of(tail);
        SSeqLEngLineInfor out;
        EXPECT_EQ(line_word_decode(in, out, true, keep_all, "row_v3_"), 0);
        EXPECT_EQ(out.word_vec.size(), keep_all ? 3u : 2u);
    }

    // Identical punctuation one or two pixels wide: threshold 1.0, the weaker one goes.
    SSeqLEngLineInfor in = line_of({word("a", 0, 20, 2, 0.9), word(".", 30, 2, 3, 0.6), word(".", 30, 2, 3, 0.8)});
    SSeqLEngLineInfor out;
    ASSERT_EQ(line_word_decode(in, out, true, true, "row_v3_"), 0);
    ASSERT_EQ(out.word_vec.size(), 2u);
    EXPECT_DOUBLE_EQ(out.word_vec[1].score, 0.8);

    // Narrow digit 10 x 40 at left 3: left max(0, 5 - 10 + 3) = 0, width 20; candidates follow;
    // upper_first upper-cases the copy; each word gets its character box.
    SSeqLEngWordInfor digit = word("1", 3, 10, 1, 0.9, 40);
    // The candidate starts with a box of its own, left 99 and 1 x 1, so the checks for left 0 and
    // height 40 show that it takes over the widened box of its word.
    digit.cand_word_vec.push_back(word("7", 99, 1, 1, 0.1));
    SSeqLEngWordInfor letter = word("abcd", 60, 30, 2, 0.9);
    letter.upper_first = 1;
    in = line_of({digit, letter});
    out = SSeqLEngLineInfor();
    ASSERT_EQ(line_word_decode(in, out, true, true, "row_v3_"), 0);
    ASSERT_EQ(out.word_vec.size(), 2u);
    EXPECT_EQ(out.word_vec[0].left, 0);
    EXPECT_EQ(out.word_vec[0].wid, 20);
    EXPECT_EQ(out.word_vec[0].cand_word_vec[0].left, 0);
    EXPECT_EQ(out.word_vec[0].cand_word_vec[0].hei, 40);
    EXPECT_EQ(texts(out), std::vector<std::string>({"1", "ABCD"}));
    ASSERT_EQ(out.word_vec[1].char_rects.size(), 1u);
    // The box text holds the first three letters of "ABCD", already in upper case.
    EXPECT_STREQ(out.word_vec[1].char_rects[0].text, "ABC");
    EXPECT_EQ(out.word_vec[1].char_rects[0].left, 60);

    // Overlapping words: the lower log score goes.
    in = line_of({word("x", 0, 20, 0, 0.9), word("y", 5, 20, 0, 0.95)});
    // The boxes span 0 to 20 and 5 to 25 and so share 15 of 20 pixels. The second word stays
    // because 0.95 beats 0.9, so list order does not decide.
    out = SSeqLEngLineInfor();
    line_word_decode(in, out, false, true, "row_v3_");
    EXPECT_EQ(texts(out), std::vector<std::string>({"y"}));
}

TEST(LineWordDecode, HandwritingThresholds) {
    struct Case {
        WordList words;
        float min_score;
        int result;
    };
    // A min_score of -1 leaves the 0.7 limit for a lone word in force, while 0.5 lowers it enough
    // for 0.65 to pass. The last line holds two words and is accepted although both score below
    // 0.7.
    const Case cases[] = {
        {{word("a", 0, 20, 2, 0.65)}, -1.0f, -1},  // single word below 0.7
        {{word("a", 0, 20, 2, 0.65)}, 0.5f, 0},
        {{word(".", 0, 20, 3, 0.85)}, 0.5f, -1},  // a lone "." needs 0.9
        {{word("a", 0, 20, 2, 0.61), word("b", 40, 20, 2, 0.2)}, -1.0f, 0},
    };
    for (const Case& c : cases) {
        SSeqLEngLineInfor in = line_of(c.words);
        SSeqLEngLineInfor out;
        EXPECT_EQ(line_word_decode_handwriting(in, out, false, true, c.min_score, "row_v3_"), c.result);
    }
}

TEST(LineCandidates, CombinationsOfWordCandidates) {
    SSeqLEngWordInfor first = word("a", 0, 10, 2, 0.8);
    first.cand_word_vec = {word("a", 0, 10, 2, 0.8), word("o", 0, 10, 2, 0.4)};
    SSeqLEngWordInfor second = word("b", 20, 10, 2, 0.6);
    second.cand_word_vec = {word("b", 20, 10, 2, 0.6)};
    SSeqLEngLineInfor line = line_of({first, second});
    gen_line_candidate(line, 2);
    ASSERT_EQ(line.cand_line_vec.size(), 4u);
    // Two candidates are asked for per word, which makes 2 x 2 combinations, but the second word
    // has just one. The missing one counts as empty text with score 0, and the sum is still
    // divided by two words: "ab" gets (0.8 + 0.6) / 2 = 0.7 and "a" gets (0.8 + 0) / 2 = 0.4. The
    // best score comes first.
    const std::pair<const char*, float> expected[] = {{"ab", 0.7f}, {"ob", 0.5f}, {"a", 0.4f}, {"o", 0.2f}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(line.cand_line_vec[i].line_str, expected[i].first);
        EXPECT_NEAR(line.cand_line_vec[i].score, expected[i].second, 1e-6);
    }

    SSeqLEngLineInfor single = line_of({first});
    gen_line_candidate(single, 2);
    ASSERT_EQ(single.cand_line_vec.size(), 2u);
    EXPECT_NEAR(single.cand_line_vec[0].score, 0.8f, 1e-6);

    // 3^40 is about 1.2e19, more than a signed 64-bit integer can hold, so the count itself can
    // overflow if it is multiplied out unchecked.
    SSeqLEngLineInfor wide = line_of(WordList(40, first));
    gen_line_candidate(wide, 3);  // 3^40 combinations: refused
    EXPECT_TRUE(wide.cand_line_vec.empty());

    // The texts are candidate indices joined by commas, one per word; in exec the index of the
    // last list changes fastest.
    EXPECT_EQ(compose({"0", "1"}, {"0"}), std::vector<std::string>({"0,0", "1,0"}));
    EXPECT_EQ(exec(3, {{"0", "1"}, {"0"}, {"0", "1"}}),
              std::vector<std::string>({"0,0,0", "0,0,1", "1,0,0", "1,0,1"}));
    // A single list gives no combinations, and neither does a count of 3 with one list supplied.
    // The one-word line above still gets its candidates.
    EXPECT_TRUE(exec(1, {{"0"}}).empty());
    EXPECT_TRUE(exec(3, {{"0"}}).empty());
}

TEST(LineCandidates, RotatedColumn) {
    // The word is 20 wide and 10 high at left 8; top is set separately because word() does not
    // take it.
    SSeqLEngLineInfor column = line_of({word("a", 8, 20, 2, 0.9, 10)});
    column.word_vec[0].top = 4;
    ocr_seql_decode::SSeqLEngRect rect;
    rect.left = 100;
    rect.top = 50;
    rect.wid = 32;
    rect.hei = 300;
    SSeqLEngLineInfor out;
    rotate_col_recog_rst(column, rect, out);
    EXPECT_EQ(out.left, 100);
    EXPECT_EQ(out.wid, 300);
    EXPECT_EQ(out.hei, 32);
    // The axes swap: the word's top 4 is added to the rectangle's left 100, its left 8 goes into
    // the new top, and the 20 x 10 box becomes 10 x 20.
    EXPECT_EQ(out.word_vec[0].left, 104);
    EXPECT_EQ(out.word_vec[0].top, 53);  // 8 - 5 + 50
    EXPECT_EQ(out.word_vec[0].wid, 10);
    EXPECT_EQ(out.word_vec[0].hei, 20);
}

}  // namespace
}  // namespace qal_lunvek
