/*
 * Sorts a decoded character into digit, letter, punctuation or other, and reduces per-step label
 * paths to the labels they spell. The path functions share one rule, since collapse_label_path
 * only looks up the positions that collapsed_positions keeps.
 */
#include "abilities/linerecga/word_char_class.h"

#include <cstdint>

#include "abilities/linerecga/seql_decode_utils.h"

namespace qal_lunvek {

void classify_word_char(ocr_seql_decode::SSeqLEngWordInfor& word, const std::string& text, int code) {
    const int code16 = static_cast<int>(static_cast<uint16_t>(code));
    const bool punc = check_punc(code16);
    word.upper_first = 0;
    bool is_num = false;
    bool is_eng = false;
    bool is_upper = false;
    // Digits are tested before letters, so "A1" is classed as a digit. is_punc follows the code
    // alone, whatever class the text gets.
    check_num_str(text, is_num);
    if (is_num) {
        word.char_type = kCharDigit;
    } else {
        check_eng_str(text, is_eng, is_upper);
        if (is_eng) {
            word.char_type = kCharLatin;
            if (is_upper) word.upper_first = 1;
        } else {
            word.char_type = punc ? kCharPunct : kCharOther;
        }
    }
    word.is_punc = punc;
}

std::vector<size_t> collapsed_positions(const std::vector<int>& path, int blank) {
    std::vector<size_t> kept;
    for (size_t i = 0; i < path.size(); ++i) {
        const int label = path[i];
        if (label == blank) continue;
        // A non-empty kept list implies i >= 1, so path[i - 1] is valid. With blank 9, the path
        // {3, 3, 9, 3, 5} keeps positions 0, 3 and 4, which spell 3, 3, 5.
        if (kept.empty() || path[i - 1] == blank || label != path[kept.back()]) kept.push_back(i);
    }
    return kept;
}

std::vector<int> collapse_label_path(const std::vector<int>& path, int blank) {
    std::vector<int> out;
    for (size_t i : collapsed_positions(path, blank)) out.push_back(path[i]);
    return out;
}

}  // namespace qal_lunvek
