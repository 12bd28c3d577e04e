#pragma once

// Character class of a decoded word and the texts of label paths, shared by the word splitters
// and the candidate completion. Tables are looked up with insertion: a label the table lacks
// is added with an empty text (or code 0).

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "abilities/linerecga/seql_decode_records.h"
#include "core/utils/str_helper.h"

namespace qal_lunvek {

// Character classes of SSeqLEngWordInfor::char_type.
enum WordCharType : int { kCharOther = 0, kCharDigit = 1, kCharLatin = 2, kCharPunct = 3 };

// Sets char_type (1 digit, else 2 letter with upper_first 1 for an upper-case first letter,
// else 3 punctuation by `code` taken as an unsigned 16-bit value, else 0) and is_punc.
// upper_first is reset to 0 first.
void classify_word_char(ocr_seql_decode::SSeqLEngWordInfor& word, const std::string& text, int code);

// Positions of the labels a path keeps: each non-blank label that starts the path's text, follows
// a blank, or differs from the last kept label.
std::vector<size_t> collapsed_positions(const std::vector<int>& path, int blank);
// Labels with repeats merged (unless a blank separates them) and blanks removed.
std::vector<int> collapse_label_path(const std::vector<int>& path, int blank);

}  // namespace qal_lunvek
