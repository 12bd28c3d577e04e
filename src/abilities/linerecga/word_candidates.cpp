/*
 * Tidies the words of a recognised line and builds alternative readings for it. Duplicate removal
 * flags repeated words, folds them into the earliest one and drops the flagged entries.
 * add_word_candidate_beam then gives each word a list with its own reading first, and
 * gen_line_candidate combines those lists into whole lines sorted by score. The last step reads
 * only cand_word_vec, so the candidates have to be added before it runs.
 */
#include "abilities/linerecga/word_candidates.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "abilities/linerecga/seql_decode_utils.h"
#include "abilities/linerecga/word_char_class.h"

namespace qal_lunvek {

namespace ocr_seql_decode {

void get_duplicate_word_flag(std::vector<SSeqLEngWordInfor>& words, std::vector<int>& flags) {
    if (flags.size() < words.size()) flags.resize(words.size(), 0);
    for (size_t i = 0; i < words.size(); ++i) {
        // A word already merged into an earlier one cannot start a group of its own, so it belongs
        // to at most one group.
        if (flags[i] == 1) continue;
        SSeqLEngWordInfor& wi = words[i];
        std::vector<size_t> group{i};
        const int w_i = wi.wid;
        for (size_t j = i + 1; j < words.size(); ++j) {
            if (flags[j] == 1) continue;
            const SSeqLEngWordInfor& wj = words[j];
            if (wj.word_str != wi.word_str) continue;
            // This is the shared width of the two boxes minus one. Boxes with left 10 and left 25,
            // both 20 wide, give 20 + 20 + 10 - 45 - 1 = 4, and r is 4 / 20 = 0.2. That merges a
            // digit, letter or punctuation word but not one of class 0, which needs 0.6. Boxes
            // that merely touch give -1 and stay apart.
            const double overlap_less_one = static_cast<double>(w_i) + wj.wid + std::min(wi.left, wj.left) -
                                            std::max(static_cast<double>(wi.left) + wi.wid,
                                                     static_cast<double>(wj.left) + wj.wid) -
                                            1.0;
            // IEEE division: a zero width gives an infinity or NaN, which no threshold accepts wrongly.
            const double r = overlap_less_one / static_cast<double>(std::min(wj.wid, w_i));
            if (wi.char_type != 0 && r >= 0.0) {
                flags[j] = 1;
                wi.multi_step = true;
                group.push_back(j);
            } else if (wi.char_type == 0 && r >= 0.6) {
                flags[j] = 1;
                group.push_back(j);
            }
        }
        const size_t k = group.size();
        if (k < 2) continue;
        double width_sum = 0.0;
        double centre_sum = 0.0;
        for (size_t m : group) {
            wi.log_score = std::max(wi.log_score, words[m].log_score) / static_cast<double>(k);
            width_sum += words[m].wid;
            centre_sum += 0.5 * words[m].wid + words[m].left;
        }
        // The new box has the mean centre and mean width of the group. Boxes with left 10, wid 20
        // and left 14, wid 10 have centres 20 and 19, so left is 19.5 - 7.5 = 12 and wid is 15.
        // The box of word i is changed only now, since the overlap tests and the sums above need
        // its original values.
        wi.left = truncate_to_int(centre_sum / k - 0.5 * width_sum / k);
        wi.wid = truncate_to_int(width_sum / k);
        wi.merge_count = static_cast<int>(k);
    }
}

void remove_duplicate_word(std::vector<SSeqLEngWordInfor>& words) {
    if (words.size() < 2) return;
    std::vector<SSeqLEngWordInfor> copy = words;
    // The flags start at zero for this call, so no earlier marking can drop a word. Survivors keep
    // their order.
    std::vector<int> flags(copy.size(), 0);
    get_duplicate_word_flag(copy, flags);
    words.clear();
    for (size_t i = 0; i < copy.size(); ++i) {
        if (flags[i] != 1) words.push_back(copy[i]);
    }
}

}  // namespace ocr_seql_decode

using ocr_seql_decode::SSeqLEngLineInfor;
using ocr_seql_decode::SSeqLEngWordInfor;

void add_word_candidate_beam(WordList& words, CharTable& char_table, CharCodeTable& char_code_table, int label_dim,
                             int cand_num, int beam_size) {
    if (beam_size < 3) return;
    // A cand_num of -1 turns into 1 and so ends at the next check, adding nothing.
    const int c = cand_num == -1 ? 1 : cand_num;
    if (c < 2) return;
    const size_t n = static_cast<size_t>(std::min(c, beam_size));
    // Candidates are copied from this snapshot, so none of them carries along the candidates that
    // this call has already appended to its word.
    const WordList source = words;
    for (size_t i = 0; i < source.size(); ++i) {
        const SSeqLEngWordInfor& w = source[i];
        const std::vector<int> ranked(w.top_k_labels.begin(),
                                      w.top_k_labels.begin() + static_cast<std::ptrdiff_t>(std::min(n, w.top_k_labels.size())));
        SSeqLEngWordInfor first = w;
        // The word's own reading always takes index 0, even when it has no ranked labels.
        if (first.char_type == kCharLatin && first.upper_first == 1) ascii_upper_in_place(first.word_str);
        words[i].cand_word_vec.push_back(first);
        for (size_t j = 1; j < ranked.size(); ++j) {
            const int g = ranked[j];
            // Skips the last label index, a label equal to the top one, which would only repeat
            // the word, and ranks that have no score.
            if (g == label_dim - 1 || g == ranked[0] || j >= w.top_k_scores.size()) continue;
            SSeqLEngWordInfor cand = w;
            cand.best_path = {g};
            cand.label_seq = {g};
            cand.score = w.top_k_scores[j];
            cand.log_score = ocr_seql_decode::safeLog(w.top_k_scores[j]);
            cand.word_str = char_table[g];
            // The class copied from the original word may not fit the new text, so it is worked
            // out again.
            classify_word_char(cand, cand.word_str, char_code_table[g]);
            cand.unsplit = false;
            cand.multi_step = false;
            cand.start_step = w.start_step;
            cand.end_step = w.end_step;
            cand.from_best_path = false;
            cand.merge_count = 1;
            words[i].cand_word_vec.push_back(cand);
        }
    }
}

std::vector<std::string> compose(std::vector<std::string> a, std::vector<std::string> b) {
    std::vector<std::string> out;
    out.reserve(a.size() * b.size());
    for (const std::string& x : a) {
        for (const std::string& y : b) out.push_back(x + "," + y);
    }
    return out;
}

std::vector<std::string> exec(unsigned count, std::vector<std::vector<std::string>> lists) {
    // The recursion bottoms out at two lists, so a single list yields nothing and the caller has
    // to treat one-word lines separately.
    if (count <= 1 || count > lists.size()) return {};
    if (count == 2) return compose(lists[0], lists[1]);
    // For three lists of "0" and "1" this joins "0,0" .. "1,1" with the last list, giving "0,0,0",
    // "0,0,1" and so on, 8 strings.
    return compose(exec(count - 1, lists), lists[count - 1]);
}

namespace {

// The strict comparison is what std::sort requires; lines with equal scores come out in no fixed
// order.
bool greater_line_score(const SSeqLEngLineInfor& a, const SSeqLEngLineInfor& b) { return a.score > b.score; }

}  // namespace

void gen_line_candidate(SSeqLEngLineInfor& line, int n) {
    line.cand_line_vec.clear();
    const WordList& words = line.word_vec;
    // One word needs no combining: each candidate becomes a line of its own. An empty line gives
    // none.
    if (words.size() < 2) {
        for (const SSeqLEngWordInfor& w : words) {
            for (const SSeqLEngWordInfor& cand : w.cand_word_vec) {
                SSeqLEngLineInfor one;
                one.line_str = cand.word_str;
                one.score = std::exp(static_cast<float>(cand.log_score));
                line.cand_line_vec.push_back(one);
            }
        }
    } else if (n > 0) {
        size_t combinations = 1;
        // Stopping as soon as the limit is passed keeps the product from growing without bound.
        // With n = 3, ten words give 59049 and are accepted, while eleven give 177147 and are
        // refused.
        for (size_t i = 0; i < words.size() && combinations <= kMaxLineCandidates; ++i) combinations *= static_cast<size_t>(n);
        if (combinations <= kMaxLineCandidates) {
            std::vector<std::string> indexes;
            for (int i = 0; i < n; ++i) indexes.push_back(std::to_string(i));
            const std::vector<std::vector<std::string>> lists(words.size(), indexes);
            for (const std::string& combo : exec(static_cast<unsigned>(words.size()), lists)) {
                SSeqLEngLineInfor cand_line;
                double sum = 0.0;
                size_t digits = 0;
                size_t word = 0;
                for (char ch : combo) {
                    if (ch == ',') continue;
                    ++digits;
                    const size_t index = static_cast<size_t>(static_cast<unsigned char>(ch) - '0');
                    // A word with fewer candidates than the index adds neither text nor score, yet
                    // it still counts in the divisor and so lowers the line's score.
                    if (word < words.size() && index < words[word].cand_word_vec.size()) {
                        const SSeqLEngWordInfor& cand = words[word].cand_word_vec[index];
                        cand_line.line_str += cand.word_str;
                        sum += std::exp(cand.log_score);
                    }
                    ++word;
                }
                // The score is the mean word probability: 0.9 and 0.5 give 0.7. The small term
                // keeps the divisor above zero.
                cand_line.score = static_cast<float>(sum / (static_cast<double>(digits) + 1e-9));
                line.cand_line_vec.push_back(cand_line);
            }
        }
    }
    std::cout << "output_line.cand_line_vec.size()=" << line.cand_line_vec.size() << std::endl;
    std::sort(line.cand_line_vec.begin(), line.cand_line_vec.end(), greater_line_score);
}

}  // namespace qal_lunvek
