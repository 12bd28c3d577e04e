/*
 * Builds the output text line from decoded words. select_line_words copies the box, drops the
 * weaker of two strongly overlapping words and filters by score. The two decoders then count
 * confident words and either empty the line and return -1, or widen narrow boxes and add a
 * character box per word. Only line_word_decode suppresses duplicates again after the widening.
 * rotate_col_recog_rst stands apart and swaps the axes of a line.
 */
#include "abilities/linerecga/line_word_decode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "abilities/linerecga/seql_decode_utils.h"
#include "abilities/linerecga/word_char_class.h"

namespace qal_lunvek {

using ocr_seql_decode::SSeqLEngCharRect;
using ocr_seql_decode::SSeqLEngLineInfor;
using ocr_seql_decode::SSeqLEngWordInfor;

namespace {

// Boxes are half-open in x, so boxes that only touch do not overlap. The sums are 64-bit because
// left + wid could overflow 32 bits.
bool overlaps_in_x(const SSeqLEngWordInfor& a, const SSeqLEngWordInfor& b) {
    return static_cast<int64_t>(b.left) < static_cast<int64_t>(a.left) + a.wid &&
           static_cast<int64_t>(a.left) < static_cast<int64_t>(b.left) + b.wid;
}

// The two widths minus the span that covers both boxes: 0..9 and 6..15 give 20 - 16 = 4. A gap
// would give a negative number; callers ask overlaps_in_x first.
int64_t overlap_width(const SSeqLEngWordInfor& a, const SSeqLEngWordInfor& b) {
    const int64_t a_right = static_cast<int64_t>(a.left) + a.wid - 1;
    const int64_t b_right = static_cast<int64_t>(b.left) + b.wid - 1;
    return static_cast<int64_t>(a.wid) + b.wid - (std::max(a_right, b_right) - std::min(a.left, b.left) + 1);
}

bool is_punct(const SSeqLEngWordInfor& w) { return w.char_type == kCharPunct; }

// Steps shared by both decoders: box, overlap suppression and selection of the kept words.
void select_line_words(const SSeqLEngLineInfor& in, SSeqLEngLineInfor& out, bool keep_all) {
    out.left = in.left;
    out.top = in.top;
    out.wid = in.wid;
    out.hei = in.hei;
    out.spare_int_1 = in.spare_int_1;
    out.spare_int_2 = in.spare_int_2;
    out.spare_int_3 = in.spare_int_3;

    const std::vector<SSeqLEngWordInfor>& words = in.word_vec;
    std::vector<bool> kept(words.size(), true);
    for (size_t i = 0; i < words.size(); ++i) {
        if (!kept[i]) continue;
        for (size_t j = i + 1; j < words.size(); ++j) {
            if (!overlaps_in_x(words[i], words[j])) continue;
            // Half the mean width is the limit: two 10-pixel words clash from an overlap of 6,
            // since 5 is not above it. Two punctuation marks clash from 2 pixels. On equal
            // log_score the earlier word stays.
            float h = 0.25f * static_cast<float>(words[i].wid + words[j].wid);
            if (is_punct(words[i]) && is_punct(words[j])) h = 1.0f;
            if (h < static_cast<float>(overlap_width(words[i], words[j]))) {
                if (words[j].log_score <= words[i].log_score) kept[j] = false;
                else kept[i] = false;
            }
        }
    }

    for (size_t p = 0; p < words.size(); ++p) {
        if (!kept[p]) continue;
        const SSeqLEngWordInfor& w = words[p];
        // Edge means first or last in the input list, before any drop. A punctuation mark there
        // needs 0.9 instead of 0.35. keep_all lifts this filter but not the overlap suppression
        // above.
        const bool edge = p == 0 || p + 1 == words.size();
        if (!keep_all && !(w.score >= 0.35 && (!edge || w.score >= 0.9 || !is_punct(w)))) continue;
        out.word_vec.push_back(w);
        if (w.upper_first == 1) ascii_upper_in_place(out.word_vec.back().word_str);
    }
}

// Widens a word narrower than half its height around its centre: left 100, width 10, height 40
// becomes left 95, width 20. The left edge is clamped at 0, and candidates take over the word's
// resulting box.
void widen_narrow_word(SSeqLEngLineInfor& line) {
    for (SSeqLEngWordInfor& w : line.word_vec) {
        if (w.char_type == kCharOther) continue;
        if (static_cast<double>(w.wid) / static_cast<double>(w.hei) < 0.5) {
            w.left = std::max(0, (w.wid / 2 - w.hei / 4) + w.left);
            w.wid = w.hei / 2;
        }
        for (SSeqLEngWordInfor& cand : w.cand_word_vec) {
            cand.left = w.left;
            cand.top = w.top;
            cand.wid = w.wid;
            cand.hei = w.hei;
        }
    }
}

void collect_char_rects(SSeqLEngLineInfor& line) {
    for (SSeqLEngWordInfor& w : line.word_vec) {
        SSeqLEngCharRect rect;
        rect.left = w.left;
        rect.top = w.top;
        rect.wid = w.wid;
        rect.hei = w.hei;
        // At most three bytes go into the four zeroed ones of text, so it stays terminated; a
        // longer word is cut.
        std::memcpy(rect.text, w.word_str.data(), std::min<size_t>(3, w.word_str.size()));
        w.char_rects.push_back(rect);
    }
}

// Works on the widened boxes, which may overlap where the originals did not. Unlike in
// select_line_words, the 1-pixel limit for punctuation needs equal texts, and same_text_only
// spares pairs whose texts differ.
void suppress_duplicates(SSeqLEngLineInfor& line, bool same_text_only) {
    std::vector<SSeqLEngWordInfor>& words = line.word_vec;
    if (words.size() < 2) return;
    std::vector<bool> kept(words.size(), true);
    for (size_t k = 0; k < words.size(); ++k) {
        if (!kept[k]) continue;
        for (size_t j = k + 1; j < words.size(); ++j) {
            if (!overlaps_in_x(words[k], words[j])) continue;
            const bool same_text = words[k].word_str == words[j].word_str;
            float d = 0.25f * static_cast<float>(words[k].wid + words[j].wid);
            if (is_punct(words[k]) && is_punct(words[j]) && same_text) d = 1.0f;
            if (!(d < static_cast<float>(overlap_width(words[k], words[j]))) || (same_text_only && !same_text)) continue;
            if (words[k].log_score >= words[j].log_score) kept[j] = false;
            else kept[k] = false;
        }
    }
    std::vector<SSeqLEngWordInfor> remaining;
    for (size_t i = 0; i < words.size(); ++i) {
        if (kept[i]) remaining.push_back(words[i]);
    }
    words.swap(remaining);
}

int reject_line(SSeqLEngLineInfor& out) {
    out.word_vec.clear();
    return -1;
}

}  // namespace

int line_word_decode(SSeqLEngLineInfor& in, SSeqLEngLineInfor& out, bool same_text_only, bool keep_all,
                     const std::string& model_kind) {
    select_line_words(in, out, keep_all);
    const size_t n = out.word_vec.size();
    size_t m = 0;
    for (const SSeqLEngWordInfor& w : out.word_vec) m += w.score >= 0.65 ? 1 : 0;
    if (n == 1 && out.word_vec[0].score < 0.7) m = 0;
    const bool exempt = model_kind == "general_edu_formula" || model_kind == "row_v3_general_normal";
    // Of 10 words, 3 confident ones pass and 2 are rejected. An empty selection skips the division
    // and returns 0 without words.
    if (!exempt && n >= 1 && static_cast<double>(m) / static_cast<double>(n) < 0.3) return reject_line(out);
    widen_narrow_word(out);
    suppress_duplicates(out, same_text_only);
    collect_char_rects(out);
    return 0;
}

int line_word_decode_handwriting(SSeqLEngLineInfor& in, SSeqLEngLineInfor& out, bool, bool keep_all,
                                 float min_score, const std::string& model_kind) {
    select_line_words(in, out, keep_all);
    const float threshold = min_score >= 0.0f ? min_score : 0.6f;
    const float single_threshold = min_score >= 0.0f ? min_score : 0.7f;
    const size_t n = out.word_vec.size();
    size_t m = 0;
    for (const SSeqLEngWordInfor& w : out.word_vec) m += w.score >= threshold ? 1 : 0;
    if (n == 1) {
        const SSeqLEngWordInfor& only = out.word_vec[0];
        if (only.score < single_threshold) m = 0;
        // A lone full stop needs 0.9 whatever min_score says; m = 0 rejects the line unless its
        // kind is exempt.
        if (only.score < 0.9 && only.word_str == ".") m = 0;
    }
    const bool exempt = model_kind == "general_edu_formula" || model_kind == "row_v3_general_normal";
    if (!exempt && n >= 1 && static_cast<double>(m) / static_cast<double>(n) < 0.3) return reject_line(out);
    widen_narrow_word(out);
    collect_char_rects(out);
    return 0;
}

void rotate_col_recog_rst(const SSeqLEngLineInfor& in, const ocr_seql_decode::SSeqLEngRect& rect,
                          SSeqLEngLineInfor& out) {
    out = in;
    out.left = rect.left;
    out.top = rect.top;
    out.wid = rect.hei;
    out.hei = rect.wid;
    for (size_t i = 0; i < in.word_vec.size(); ++i) {
        const SSeqLEngWordInfor& w = in.word_vec[i];
        SSeqLEngWordInfor& o = out.word_vec[i];
        // A word at left 40, top 5, 20 wide and 30 high, in a rect at 100, 200, lands at left 105,
        // top 235 (40 - 5 + 200), 30 wide and 20 high. in and out must be different objects, as o
        // is written while w is still read.
        o.wid = w.hei;
        o.hei = w.wid;
        o.left = w.top + rect.left;
        o.top = std::max(0, w.left - truncate_to_int(0.25 * w.wid) + rect.top);
    }
}

}  // namespace qal_lunvek
