#pragma once

// Records exchanged by the sequence decoding of a recognised line: words, lines, the rectangles
// of a line image and the state of one label path in prefix scoring. Plain value types: copying
// a record copies everything it holds, nested words and lines included.

#include <cstdint>
#include <string>
#include <vector>

namespace qal_lunvek {
namespace ocr_seql_decode {

// The box of one word and the first bytes of its text (at most three, zero-terminated).
struct SSeqLEngCharRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t wid = 0;
    int32_t hei = 0;
    char text[4] = {0, 0, 0, 0};
};

// One rectangle of a line image; only the box is read.
struct SSeqLEngRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t wid = 0;
    int32_t hei = 0;
    int32_t spare_int_1 = 0;
    int32_t spare_int_2 = 0;
    bool spare_flag_1 = true;
    bool spare_flag_2 = true;
    int32_t spare_int_3 = 0;
    int32_t spare_int_4 = 0;
};

// The rectangles that make up a line image.
struct SSeqLEngLineRect {
    std::vector<SSeqLEngRect> rect_vec;
    int32_t spare_int_1 = 1;
    int32_t spare_int_2 = 0;
    int32_t spare_int_3 = 0;
    int32_t spare_int_4 = 0;
    int32_t spare_int_5 = 0;
};

// One word (often one character). Boxes are in pixels of the line image; top-K arrays are
// step-major: entry t * K + k is the k-th best label (or its score) at the word's t-th step.
struct SSeqLEngWordInfor {
    int32_t left = 0;
    int32_t top = 0;
    int32_t wid = 0;
    int32_t hei = 0;
    int32_t spare_int_1 = 0;
    int32_t spare_int_2 = 0;
    bool spare_flag_1 = false;
    int32_t spare_int_3 = 0;
    int32_t upper_first = 0;  // 1: a letter whose first letter is upper case
    int32_t spare_int_4 = 0;
    int32_t spare_int_5 = 0;
    std::string word_str;  // UTF-8 texts of the collapsed labels
    std::string path_str;  // one text per time step, "_" for a blank
    bool is_filled = true;
    bool is_punc = true;
    bool spare_flag_2 = true;
    int32_t input_wid = 0;  // size of the network input image the word came from
    int32_t input_hei = 0;
    int32_t start_step = 0;  // time-step span, both ends inclusive
    int32_t end_step = 0;
    bool from_best_path = true;
    int32_t merge_count = 0;
    bool unsplit = true;
    bool multi_step = false;
    int32_t char_type = 0;  // 0 other, 1 digit, 2 Latin letter, 3 punctuation
    int32_t spare_int_6 = 0;
    int32_t spare_int_7 = 0;
    std::vector<SSeqLEngCharRect> char_rects;
    std::vector<std::string> spare_str_vec;
    std::vector<bool> spare_bool_vec;
    std::vector<float> spare_float_vec_1;
    std::vector<int32_t> spare_int_vec_1;
    std::vector<int32_t> spare_int_vec_2;
    std::vector<float> top_k_scores;
    std::vector<int32_t> best_path;  // best label per time step, blanks and repeats included
    std::vector<int32_t> label_seq;  // collapsed labels
    std::vector<int32_t> top_k_labels;
    std::vector<int32_t> spare_vec_1;
    std::vector<SSeqLEngWordInfor> cand_word_vec;  // alternative readings
    double log_score = 0.0;
    double score = 0.0;
    int32_t spare_int_8 = 0;
    std::vector<int32_t> spare_vec_2;
    bool spare_flag_3 = false;
    int32_t spare_int_9 = 0;
    bool spare_flag_4 = false;
    int32_t spare_int_10 = 0;
    std::vector<float> spare_float_vec_2;
    int64_t spare_long = 0;
    std::vector<int32_t> spare_int_vec_3;
    std::vector<int32_t> spare_int_vec_4;
};

// One line: its words, box, text and score, and alternative readings.
struct SSeqLEngLineInfor {
    std::vector<SSeqLEngWordInfor> word_vec;
    int32_t left = 0;
    int32_t top = 0;
    int32_t wid = 0;
    int32_t hei = 0;
    int32_t spare_int_1 = 0;
    int32_t spare_int_2 = 0;
    std::string line_str;
    float score = 0.0f;
    std::vector<float> spare_float_vec_1;
    std::vector<float> spare_float_vec_2;
    int32_t spare_int_3 = 1;
    int32_t spare_int_4 = 0;
    std::vector<SSeqLEngLineInfor> cand_line_vec;
    int64_t spare_long_1 = 0;
    int64_t spare_long_2 = 0;
};

// One label path in CTC prefix scoring, per-step log probabilities ending in a non-blank or a
// blank, and the path's log probability and that of its complement.
struct PrefixPath {
    std::vector<int32_t> labels;
    std::vector<float> nb_log_probs;
    std::vector<float> b_log_probs;
    float log_prob = 0.0f;
    float log_prob_not = 0.0f;
};

}  // namespace ocr_seql_decode
}  // namespace qal_lunvek
