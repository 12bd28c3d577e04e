#pragma once

// From the top-K output of a line recogniser (T steps, K labels and scores per step,
// step-major) to one record for the whole line and then one word record per decoded character
// with its pixel box, its class and the widening of narrow characters.
//
// Common arguments: `char_table` label -> UTF-8 text and `char_code_table` label -> code point
// (both looked up with insertion); `blank` the blank label; `split_len` and `resize_ratio`
// describe how many input pixels one time step covers. Every read of the label and score
// arrays is bounded by their sizes.

#include <map>
#include <string>
#include <vector>

#include "abilities/linerecga/seql_decode_records.h"

namespace qal_lunvek {

using CharTable = std::map<int, std::string>;
using CharCodeTable = std::map<int, int>;
using WordList = std::vector<ocr_seql_decode::SSeqLEngWordInfor>;

// Fills `word` for the whole line: top_k_scores (the first `count` scores), best_path (the
// best label of each of count / step steps), path_str, label_seq (collapsed), word_str and
// log_score 1.0. model_kind "general_handwriting" with lang "ENG" remaps a few labels.
// Always 0.
int extract_word_infor_beam(const std::vector<float>& scores, const std::vector<int>& labels, int step, int count,
                            ocr_seql_decode::SSeqLEngWordInfor& word, CharTable& char_table, int blank,
                            const std::string& model_kind, const std::string& lang);

// The splitters: `out` is cleared, then receives the words of every line record `words[i]`,
// which has `steps[i]` time steps, `counts[i]` top-K entries and the label array
// `labels_list[i]`. A line without an entry in one of these lists has no steps.
void split_to_one_word_beam_vit_small(const WordList& words, const std::vector<int>& steps,
                                      const std::vector<int>& counts, const std::vector<std::vector<int>>& labels_list,
                                      WordList& out, float resize_ratio, CharTable& char_table, int blank,
                                      int split_len, CharCodeTable& char_code_table);
void split_to_one_word_beam_vit_small_pen(const WordList& words, const std::vector<int>& steps,
                                          const std::vector<int>& counts,
                                          const std::vector<std::vector<int>>& labels_list, WordList& out,
                                          float resize_ratio, CharTable& char_table, int blank, int split_len,
                                          CharCodeTable& char_code_table);
void split_to_one_word_beam_conv20(const WordList& words, const std::vector<int>& steps,
                                   const std::vector<int>& counts, const std::vector<std::vector<int>>& labels_list,
                                   WordList& out, float resize_ratio, CharTable& char_table, int blank, int split_len,
                                   CharCodeTable& char_code_table);
void split_to_one_word_beam_vit_small_vary(const WordList& words, const std::vector<int>& steps,
                                           const std::vector<int>& counts,
                                           const std::vector<std::vector<int>>& labels_list, WordList& out,
                                           float resize_ratio, CharTable& char_table, int blank, int split_len,
                                           CharCodeTable& char_code_table, const std::string& model_kind);
void split_to_one_word_beam(const WordList& words, const std::vector<int>& steps, const std::vector<int>& counts,
                            const std::vector<std::vector<int>>& labels_list, WordList& out, float resize_ratio,
                            CharTable& char_table, int blank, int split_len, CharCodeTable& char_code_table,
                            std::string model_kind, bool refine_punc);

}  // namespace qal_lunvek
