#pragma once

// Cleaning up the words of a recognised line: merging duplicated words, alternative readings
// from the top-K labels, and alternative whole lines from those readings.

#include <string>
#include <vector>

#include "abilities/linerecga/beam_word_split.h"
#include "abilities/linerecga/seql_decode_records.h"

namespace qal_lunvek {
namespace ocr_seql_decode {

// Marks (flag 1) every later word that repeats an unflagged word's text over an overlapping box
// and merges the group into that word (mean box, merge_count, log_score). `flags` is read and
// written; entries it lacks count as 0 (it is grown to the word count).
void get_duplicate_word_flag(std::vector<SSeqLEngWordInfor>& words, std::vector<int>& flags);
// Replaces the list by its unflagged words after get_duplicate_word_flag; fewer than two words:
// unchanged.
void remove_duplicate_word(std::vector<SSeqLEngWordInfor>& words);

}  // namespace ocr_seql_decode

// Appends alternative readings to each word's cand_word_vec: the word itself, then the labels
// ranked 1 .. n-1 of its first time step (n = min(cand_num, beam_size); cand_num -1 means 1).
// Nothing happens when beam_size < 3 or n < 2. Reads only what the word's top-K arrays hold.
void add_word_candidate_beam(WordList& words, CharTable& char_table, CharCodeTable& char_code_table, int label_dim,
                             int cand_num, int beam_size);

// Fills line.cand_line_vec with alternative lines built from the words' candidates, highest score
// first. Refuses (no lines) when the number of combinations would exceed kMaxLineCandidates.
void gen_line_candidate(ocr_seql_decode::SSeqLEngLineInfor& line, int n);
constexpr size_t kMaxLineCandidates = 1u << 16;

// All comma-joined combinations of the first `count` lists, the first list changing slowest;
// empty when count <= 1 or count exceeds the lists.
std::vector<std::string> exec(unsigned count, std::vector<std::vector<std::string>> lists);
// Every x + "," + y, x of a in order, then y of b in order.
std::vector<std::string> compose(std::vector<std::string> a, std::vector<std::string> b);

}  // namespace qal_lunvek
