/*
 * Turns a line recogniser's top-K output into word records with text, pixel boxes and classes.
 * extract_word_infor_beam builds the line record; its best_path then drives the splitters, which
 * share split_lines. There the path is cut into step spans, steps are mapped to pixels by a
 * ScaleRule, and boxes at most 0.75 times as wide as high are widened by a rule given as a lambda.
 * Some splitters finish with a punctuation pass over the whole output list. No state is kept
 * between calls, but looking up an unknown label inserts an entry into the caller's character
 * tables.
 */
#include "abilities/linerecga/beam_word_split.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>

#include "abilities/linerecga/seql_decode_utils.h"
#include "abilities/linerecga/word_char_class.h"

namespace qal_lunvek {

using ocr_seql_decode::SSeqLEngRect;
using ocr_seql_decode::SSeqLEngWordInfor;

namespace {

// Box coordinates stay well inside the int range, so sums of a few of them cannot overflow.
constexpr int kMaxCoord = 1 << 24;

// Truncates toward zero after limiting the range, so 103.2 becomes 103. The limit has to come
// before the cast, because converting an out-of-range double to int is undefined.
int clamp_coord(double value) {
    // NaN would not be reliably caught by the min and max below, and casting it is undefined, so
    // it becomes 0.
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::max(-static_cast<double>(kMaxCoord), std::min(static_cast<double>(kMaxCoord), value)));
}

// For sums already made in 64 bits; clamping after an int addition would come too late to prevent
// the overflow.
int clamp_coord64(int64_t value) {
    return static_cast<int>(std::max<int64_t>(-kMaxCoord, std::min<int64_t>(kMaxCoord, value)));
}

// A zero height, input size or split_len yields 0 instead of infinity, which lets pixel_scale fall
// to 0 for a degenerate record.
double divide_or_zero(double num, double den) { return den == 0.0 ? 0.0 : num / den; }

// Writes one entry per time step, repeats included and blanks as "_". A label without a table
// entry is inserted by operator[] and contributes no text.
std::string beam_path_to_string(CharTable& char_table, int blank, const std::vector<int>& path) {
    std::string text;
    for (int label : path) text += label == blank ? std::string("_") : char_table[label];
    return text;
}

std::string beam_labels_to_string(CharTable& char_table, const std::vector<int>& labels) {
    std::string text;
    for (int label : labels) text += char_table[label];
    return text;
}

// Each character's span runs from its first step to the step before the next character or the
// next blank; a character still open at the end runs to the last step.
void collect_word_label_spans(const std::vector<int>& path, std::vector<int>& starts, std::vector<int>& ends,
                              int blank) {
    starts.clear();
    ends.clear();
    // The kept positions must be ascending and must not be blank steps. A blank one would close
    // its span one step before its start, and split_lines divides by the span length.
    const std::vector<size_t> kept = collapsed_positions(path, blank);
    size_t next_kept = 0;
    bool open = false;
    for (size_t t = 0; t < path.size(); ++t) {
        const int step = static_cast<int>(t);
        // With blank 0, path 0 5 5 0 7 8 and kept positions 1, 4 and 5, the starts are 1, 4, 5 and
        // the ends 2, 4, 5. The first span is closed by the blank at step 3, the second by the
        // start at step 5.
        if (next_kept < kept.size() && kept[next_kept] == t) {
            ++next_kept;
            starts.push_back(step);
            // Two characters may follow each other without a blank, so a new start also closes the
            // open span. This keeps starts and ends the same length, which split_lines relies on
            // when it indexes both.
            if (open) ends.push_back(step - 1);
            open = true;
        }
        if (path[t] == blank && open) {
            ends.push_back(step - 1);
            open = false;
        }
    }
    // No later step exists to close the last character, so it ends on the final step of the path.
    if (open) ends.push_back(static_cast<int>(path.size()) - 1);
}

template <typename T>
std::vector<T> bounded_slice(const std::vector<T>& values, size_t begin, size_t end) {
    // Both ends are limited to the array size, so a range partly past the end is shortened and one
    // wholly past it gives an empty vector.
    begin = std::min(begin, values.size());
    end = std::min(end, values.size());
    return begin < end ? std::vector<T>(values.begin() + static_cast<std::ptrdiff_t>(begin),
                                        values.begin() + static_cast<std::ptrdiff_t>(end))
                       : std::vector<T>();
}

// Fills r from steps a to b of line s, both inclusive. K is the number of entries per step; with K
// of 0 or less the score stays 0 and both top-K slices are empty.
void make_word_infor_from_span(const SSeqLEngWordInfor& s, const SSeqLEngRect& box, const std::vector<int>& labels,
                               int K, SSeqLEngWordInfor& r, int a, int b, CharTable& char_table, int blank) {
    std::vector<int> path;
    float best = 0.0f;
    const size_t k = static_cast<size_t>(std::max(K, 0));
    for (int t = a; t <= b; ++t) {
        const size_t st = static_cast<size_t>(t);
        if (st < s.best_path.size()) path.push_back(s.best_path[st]);
        // Entry st * k is the first of its step, the same position extract_word_infor_beam takes
        // the best label from. The word's score is the highest of these over its steps, and never
        // below 0.
        if (k > 0 && st * k < s.top_k_scores.size()) best = std::max(best, s.top_k_scores[st * k]);
    }
    r.best_path = path;
    r.path_str = beam_path_to_string(char_table, blank, path);
    r.label_seq = collapse_label_path(path, blank);
    r.word_str = beam_labels_to_string(char_table, r.label_seq);
    r.score = best;
    r.log_score = ocr_seql_decode::safeLog(best);
    // The arrays are step-major, so steps a to b occupy entries a * k up to (b + 1) * k. For a =
    // 2, b = 3 and k = 5 that is 10 up to, but not including, 20.
    const size_t from = static_cast<size_t>(a) * k;
    const size_t to = (static_cast<size_t>(b) + 1) * k;
    r.top_k_scores = bounded_slice(s.top_k_scores, from, to);
    r.top_k_labels = bounded_slice(labels, from, to);
    r.is_filled = true;
    r.is_punc = false;
    r.left = box.left;
    r.top = box.top;
    r.wid = box.wid;
    r.hei = box.hei;
}

// Selects when pixel_scale drops the general formula and spreads the line's width over its time
// steps instead.
enum class ScaleRule { kVitSmall, kPen, kVary, kGeneral };

// Pixels of the line image per time step.
double pixel_scale(const SSeqLEngWordInfor& s, int T, float resize_ratio, int split_len, ScaleRule rule) {
    if (T < 1) return 0.0;
    const float steps_ratio = static_cast<float>(T) * resize_ratio;
    // The width the network input would have at the line's own height. The product is formed in 64
    // bits because two int sizes could overflow.
    const double m = divide_or_zero(static_cast<double>(static_cast<int64_t>(s.hei) * s.input_wid), s.input_hei);
    const double per_step = divide_or_zero(s.input_hei, split_len);
    const double general =
        divide_or_zero(divide_or_zero(per_step * T, s.input_wid) * s.wid * divide_or_zero(m, s.wid), steps_ratio);
    // True from a width of about 400 at line height; the small tolerance absorbs rounding in the
    // division.
    const bool wide_input = 400.0 - m < 0.001;
    double scale = general;
    switch (rule) {
    case ScaleRule::kVitSmall:
        // Divides by T times resize_ratio, whereas the pen and vary rules divide by T alone. A
        // zero product gives scale 0.
        if (wide_input) scale = steps_ratio == 0.0f ? 0.0 : static_cast<float>(s.wid) / steps_ratio;
        break;
    case ScaleRule::kPen:
        if (wide_input) scale = static_cast<float>(s.wid) / static_cast<float>(T);
        break;
    case ScaleRule::kVary:
        if (s.input_wid >= 900) scale = static_cast<float>(s.wid) / static_cast<float>(T);
        break;
    case ScaleRule::kGeneral: break;
    }
    // A result of 0 places the line's characters at its left edge with zero width, leaving the
    // widening rules to give them a size.
    return std::isfinite(scale) ? scale : 0.0;
}

// What a widening rule sees of one narrow record.
struct NarrowContext {
    int lb = 0;       // left bound
    int rb = 0;       // right bound
    // Integer quotient, so the fraction is lost: 20 pixels over 3 steps give 6.
    int s_k = 0;      // pixels per step of the record
    bool first = false;
    bool last = false;
    const SSeqLEngWordInfor* prev = nullptr;
};

using WideningRule = std::function<void(SSeqLEngWordInfor&, const NarrowContext&)>;

// Both edges are inclusive, so 10 to 19 is 10 wide. The minimum of 2 keeps the width positive when
// the bounds cross, and in that case the box may reach past the right bound.
void set_edges(SSeqLEngWordInfor& r, int left, int right) {
    r.left = left;
    r.wid = std::max(right - left + 1, 2);
}

// Takes any fraction, not just 0.25, and drops the remainder: 0.4 of 33 gives 13.
int quarter(double fraction, int value) { return clamp_coord(fraction * value); }

// Common body of the splitters. left_gap is the distance kept from the previous word, and widen
// must set the final edges of the narrow record it receives, normally through set_edges.
void split_lines(const WordList& words, const std::vector<int>& steps, const std::vector<int>& counts,
                 const std::vector<std::vector<int>>& labels_list, WordList& out, float resize_ratio,
                 CharTable& char_table, int blank, int split_len, CharCodeTable& char_code_table, ScaleRule scale_rule,
                 int left_gap, const WideningRule& widen) {
    out.clear();
    // Outlives the loop, so the reference below can bind to it when a line has no label array.
    static const std::vector<int> kNoLabels;
    for (size_t i = 0; i < words.size(); ++i) {
        const SSeqLEngWordInfor& s = words[i];
        const int T = i < steps.size() ? steps[i] : 0;
        const int count = i < counts.size() ? counts[i] : 0;
        // Here steps[i] is the number of time steps and K is derived from it. In
        // extract_word_infor_beam the parameter step is the number of entries per time step, so
        // the two must not be swapped.
        const int K = T > 0 ? count / T : 0;
        const std::vector<int>& labels = i < labels_list.size() ? labels_list[i] : kNoLabels;
        std::vector<int> starts;
        std::vector<int> ends;
        collect_word_label_spans(s.best_path, starts, ends, blank);
        const double scale = pixel_scale(s, T, resize_ratio, split_len, scale_rule);

        WordList made;
        for (size_t c = 0; c < starts.size(); ++c) {
            const int a = starts[c];
            const int b = ends[c];
            SSeqLEngRect box;
            // At scale 8 and line left 100, a span of steps 2 to 3 starts at pixel 116 and is 16
            // wide.
            box.left = clamp_coord(scale * a + s.left);
            box.top = s.top;
            box.wid = clamp_coord(scale * (b - a + 1));
            box.hei = s.hei;
            SSeqLEngWordInfor r;
            make_word_infor_from_span(s, box, labels, K, r, a, b, char_table, blank);
            const int label = s.best_path[static_cast<size_t>(a)];
            // Must come before the widening pass, whose rules branch on the character class.
            classify_word_char(r, char_table[label], char_code_table[label]);
            r.unsplit = false;
            r.multi_step = b > a;
            r.start_step = a;
            r.end_step = b;
            // Replaces the span's own path with that of the whole line, so start_step and end_step
            // index directly into it. path_str and label_seq still cover only the span.
            r.best_path = s.best_path;
            r.from_best_path = true;
            r.merge_count = 1;
            made.push_back(r);
        }

        const int line_right = clamp_coord64(static_cast<int64_t>(s.left) + s.wid);
        // A second pass, because the right bound needs the next character's box. Working left to
        // right, each left bound sees the previous box already widened while the next one still
        // has its unwidened position, so widening must not be merged into the loop above.
        for (size_t k = 0; k < made.size(); ++k) {
            SSeqLEngWordInfor& r = made[k];
            // At height 40 a box 32 wide (0.8) is kept and one 24 wide (0.6) is widened. The ratio
            // is taken in doubles, so a zero height does not trap.
            if (static_cast<double>(r.wid) / static_cast<double>(r.hei) > 0.75) continue;
            NarrowContext ctx;
            ctx.first = k == 0;
            ctx.last = k + 1 == made.size();
            ctx.s_k = r.wid / (r.end_step - r.start_step + 1);
            // With the next box at 120 the bound is 117. With the previous box at 80, 20 wide and
            // a gap of 3, the left bound is 103, which leaves pixels 100 to 102 free.
            ctx.rb = ctx.last ? line_right : made[k + 1].left - 3;
            ctx.lb = ctx.first ? s.left : made[k - 1].left + made[k - 1].wid + left_gap;
            ctx.prev = ctx.first ? nullptr : &made[k - 1];
            widen(r, ctx);
        }
        out.insert(out.end(), made.begin(), made.end());
    }
}

bool is_class(const SSeqLEngWordInfor& r, int a, int b = -1) { return r.char_type == a || r.char_type == b; }

// The punctuation normalisers: Chinese or Latin forms from the context of the neighbouring words.
void normalise_punctuation(WordList& words, bool extended) {
    // Digits and punctuation leave the context as it was, so it reflects the latest Chinese or
    // Latin word. Before the first of these it is undecided and the two context branches do
    // nothing.
    enum class Context { kUndecided, kChinese, kLatin } context = Context::kUndecided;
    bool chinese_seen = false;
    bool bracket = false;
    for (size_t i = 0; i < words.size(); ++i) {
        SSeqLEngWordInfor& w = words[i];
        if (w.char_type == kCharOther) context = Context::kChinese;
        else if (w.char_type == kCharLatin) context = Context::kLatin;
        const bool next_chinese = i + 1 < words.size() && words[i + 1].char_type == kCharOther;
        std::string& t = w.word_str;
        if (w.char_type == kCharPunct) {
            // Only word_str is rewritten; the label sequence, class and box stay as decoded.
            if (context == Context::kChinese) {
                if (t == ",") t = "\xEF\xBC\x8C";
                else if (extended && t == ".") t = "\xE3\x80\x82";
                else if (t == ";") t = "\xEF\xBC\x9B";
                else if (t == ":") t = "\xEF\xBC\x9A";
                else if (t == "!") t = "\xEF\xBC\x81";
                else if (t == "?") t = "\xEF\xBC\x9F";
                else if (t == "(" && next_chinese) {
                    t = "\xEF\xBC\x88";
                    // Remembers an opening bracket that was converted, so that only a matching
                    // closing one is converted later.
                    bracket = true;
                } else if (!extended && t == ")" && bracket) {
                    t = "\xEF\xBC\x89";
                    bracket = false;
                }
            } else if (context == Context::kLatin && !next_chinese && !chinese_seen) {
                if (t == "\xEF\xBC\x8C") t = ",";
                else if (t == "\xEF\xBC\x9B") t = ";";
                else if (t == "\xEF\xBC\x9A") t = ":";
            }
            // Runs after the context rules and overrides them: in Chinese context the comma of
            // "3,5" is first converted and then turned back, because both neighbours are digits.
            if (i > 0 && i + 1 < words.size() && words[i - 1].char_type == kCharDigit &&
                words[i + 1].char_type == kCharDigit) {
                if (t == "\xEF\xBC\x8C") t = ",";
                else if (t == "\xE3\x80\x82") t = ".";
            }
        }
        // The extended form closes the bracket in whatever context holds by then, so a Latin word
        // just before the ")" does not prevent it. The basic form above needs the context to be
        // Chinese still.
        if (extended && bracket && t == ")") {
            t = "\xEF\xBC\x89";
            bracket = false;
        }
        if (context == Context::kChinese) chinese_seen = true;
    }
}

void split_word_on_punc(WordList& words) { normalise_punctuation(words, false); }
void split_word_on_punc_ext(WordList& words) { normalise_punctuation(words, true); }

}  // namespace

int extract_word_infor_beam(const std::vector<float>& scores, const std::vector<int>& labels, int step, int count,
                            SSeqLEngWordInfor& word, CharTable& char_table, int blank, const std::string& model_kind,
                            const std::string& lang) {
    const size_t n = std::min(scores.size(), static_cast<size_t>(std::max(count, 0)));
    // Appends rather than replaces. The splitters index the scores from step 0, so word should
    // arrive with an empty top_k_scores or the positions shift.
    word.top_k_scores.insert(word.top_k_scores.end(), scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(n));
    // A count of 60 with 5 entries per step gives 12 steps; an incomplete last step is dropped.
    const int T = step > 0 ? std::max(count, 0) / step : 0;
    const bool remap = model_kind == "general_handwriting" && lang == "ENG";
    std::vector<int> path;
    for (int t = 0; t < T; ++t) {
        const size_t at = static_cast<size_t>(t) * static_cast<size_t>(step);
        // A label array shorter than count ends the path early instead of being read past its end.
        if (at >= labels.size()) break;
        int label = labels[at];
        // The remap reaches the path and the texts derived from it, but not the caller's label
        // array, so top-K labels sliced from that array later keep their original values.
        if (remap) {
            if (label >= 10785 && label <= 10788) label = 2364;
            else if (label >= 10789 && label <= 10792) label = 5858;
            else if (label >= 10793 && label <= 10796) label = 2372;
            else if (label >= 10797 && label <= 10800) label = 1830;
            else if (label >= 10801 && label <= 10808) label = 2086;
            else if (label == 10822) label = 0;
        }
        path.push_back(label);
    }
    word.best_path = path;
    word.path_str = beam_path_to_string(char_table, blank, path);
    // Collapsed after the remap, so neighbouring steps whose different labels were mapped to the
    // same one are seen as equal.
    word.label_seq = collapse_label_path(path, blank);
    word.log_score = 1.0;
    word.word_str = beam_labels_to_string(char_table, word.label_seq);
    return 0;
}

void split_to_one_word_beam_vit_small(const WordList& words, const std::vector<int>& steps,
                                      const std::vector<int>& counts, const std::vector<std::vector<int>>& labels_list,
                                      WordList& out, float resize_ratio, CharTable& char_table, int blank,
                                      int split_len, CharCodeTable& char_code_table) {
    split_lines(words, steps, counts, labels_list, out, resize_ratio, char_table, blank, split_len, char_code_table,
                ScaleRule::kVitSmall, 3, [](SSeqLEngWordInfor& r, const NarrowContext& c) {
                    // The left edge goes out to the bound, so only the right one is computed. For
                    // class other with left 100, 8 pixels per step and height 40, it is 103 + 16 =
                    // 119. The last character runs to the end of the line instead.
                    int right = 0;
                    if (is_class(r, kCharDigit, kCharLatin)) right = r.left + quarter(0.25, r.hei);
                    else if (r.char_type == kCharOther) right = clamp_coord(0.4 * c.s_k + r.left) + quarter(0.4, r.hei);
                    else right = r.left + r.wid + c.s_k;
                    set_edges(r, c.lb, c.last ? c.rb : std::min(c.rb, right));
                });
}

void split_to_one_word_beam_vit_small_pen(const WordList& words, const std::vector<int>& steps,
                                          const std::vector<int>& counts,
                                          const std::vector<std::vector<int>>& labels_list, WordList& out,
                                          float resize_ratio, CharTable& char_table, int blank, int split_len,
                                          CharCodeTable& char_code_table) {
    split_lines(words, steps, counts, labels_list, out, resize_ratio, char_table, blank, split_len, char_code_table,
                ScaleRule::kPen, 3, [](SSeqLEngWordInfor& r, const NarrowContext& c) {
                    // Widens evenly about a centre and then cuts at both bounds. Unlike the plain
                    // small variant, the last character is not stretched to the end of the line.
                    int centre = 0;
                    int reach = 0;
                    if (is_class(r, kCharDigit, kCharLatin)) {
                        centre = r.left;
                        reach = quarter(0.25, r.hei);
                    } else if (r.char_type == kCharOther) {
                        centre = clamp_coord(0.4 * c.s_k + r.left);
                        reach = quarter(0.4, r.hei);
                    } else {
                        centre = r.left + c.s_k;
                        reach = r.wid;
                    }
                    set_edges(r, std::max(c.lb, centre - reach), std::min(c.rb, centre + reach));
                });
}

void split_to_one_word_beam_vit_small_vary(const WordList& words, const std::vector<int>& steps,
                                           const std::vector<int>& counts,
                                           const std::vector<std::vector<int>>& labels_list, WordList& out,
                                           float resize_ratio, CharTable& char_table, int blank, int split_len,
                                           CharCodeTable& char_code_table, const std::string& model_kind) {
    split_lines(words, steps, counts, labels_list, out, resize_ratio, char_table, blank, split_len, char_code_table,
                ScaleRule::kVary, 3, [](SSeqLEngWordInfor& r, const NarrowContext& c) {
                    int centre = 0;
                    int reach = 0;
                    int left = 0;
                    if (is_class(r, kCharDigit, kCharLatin)) {
                        centre = r.left;
                        reach = quarter(0.25, r.hei);
                        left = std::max(c.lb, centre - reach);
                    } else if (r.char_type == kCharOther) {
                        centre = r.left - c.s_k;
                        reach = quarter(0.4, r.hei);
                        const bool after_punc = c.prev != nullptr && c.prev->char_type == kCharPunct;
                        // With left 100, 8 pixels per step and height 40, the centre is 92, the
                        // reach 16 and the edge 76. A left bound of 40 is 36 away, more than 32,
                        // so the edge stays at 76; a bound of 50 is only 26 away and the box
                        // extends to it.
                        const bool room = 2 * reach < std::abs(centre - reach - c.lb);
                        // The first character takes the line's left edge. Later ones keep their
                        // own edge only after punctuation or across a wide gap; otherwise the
                        // space up to the previous box is absorbed.
                        left = !c.first && (after_punc || room) ? std::max(c.lb, centre - reach) : c.lb;
                    } else {
                        centre = r.left + c.s_k;
                        reach = r.wid;
                        left = std::max(c.lb, centre - reach);
                    }
                    set_edges(r, left, c.last ? c.rb : std::min(c.rb, centre + reach));
                });
    // The pass sees the words of all lines as one list, so context and an open bracket carry over
    // from one line to the next. Other model kinds keep the decoded punctuation.
    if (model_kind == "row_v11_general_v5") split_word_on_punc(out);
    else if (model_kind == "general_v4_officedoc") split_word_on_punc_ext(out);
}

void split_to_one_word_beam_conv20(const WordList& words, const std::vector<int>& steps,
                                   const std::vector<int>& counts, const std::vector<std::vector<int>>& labels_list,
                                   WordList& out, float resize_ratio, CharTable& char_table, int blank, int split_len,
                                   CharCodeTable& char_code_table) {
    split_lines(words, steps, counts, labels_list, out, resize_ratio, char_table, blank, split_len, char_code_table,
                ScaleRule::kGeneral, 5, [](SSeqLEngWordInfor& r, const NarrowContext& c) {
                    // The left edge again goes to the bound, here 5 pixels past the previous box.
                    // Punctuation is extended by a share of its own width, the other classes by a
                    // share of the line height.
                    int right = 0;
                    if (is_class(r, kCharDigit, kCharLatin)) right = r.left + quarter(0.25, r.hei);
                    else if (r.char_type == kCharOther) right = clamp_coord(0.5 * c.s_k + r.left) + quarter(0.25, r.hei);
                    else right = r.left + c.s_k + quarter(0.6, r.wid);
                    set_edges(r, c.lb, std::min(c.rb, right));
                });
    split_word_on_punc(out);
}

void split_to_one_word_beam(const WordList& words, const std::vector<int>& steps, const std::vector<int>& counts,
                            const std::vector<std::vector<int>>& labels_list, WordList& out, float resize_ratio,
                            CharTable& char_table, int blank, int split_len, CharCodeTable& char_code_table,
                            std::string model_kind, bool refine_punc) {
    const bool office = model_kind == "general_v4_officedoc" || model_kind == "general_pen_ocr" ||
                        model_kind == "general_v5" || model_kind == "general_v4";
    // Office kinds take precedence, so a kind is treated as a column only when it is none of the
    // four names above.
    const bool column = !office && model_kind.find("col_v3_") != std::string::npos;
    split_lines(words, steps, counts, labels_list, out, resize_ratio, char_table, blank, split_len, char_code_table,
                ScaleRule::kGeneral, 3, [office, column](SSeqLEngWordInfor& r, const NarrowContext& c) {
                    const double sk = c.s_k;
                    double centre = r.left;
                    double f = 0.25;
                    if (r.char_type == kCharLatin) {
                        centre = office ? r.left : 0.9 * sk + r.left;
                        f = office ? 0.25 : 0.35;
                    } else if (r.char_type == kCharDigit) {
                        centre = office || column ? r.left : sk + r.left;
                    } else if (r.char_type == kCharOther) {
                        if (office) {
                            centre = sk * 0.25 + r.left;
                        } else if (column) {
                            centre = r.left - 1.5 * sk;
                            f = 0.5;
                        } else {
                            // With left 100, 8 pixels per step and height 40 the centre is 111 and
                            // the half width 16, giving 95 to 127. A column kind gives centre 88
                            // and half width 20, so 68 to 108.
                            centre = 1.4 * sk + r.left;
                            f = 0.4;
                        }
                    } else {
                        centre = r.left + sk;
                        f = 0.6;
                    }
                    // Punctuation is sized from its own narrow box, since a share of the line
                    // height would make it far too wide.
                    const int t = r.char_type == kCharPunct ? r.wid : r.hei;
                    const int c0 = clamp_coord(centre);
                    const int half = clamp_coord(t * f);
                    // Office kinds fill the space back to the previous box, so their centre and
                    // half width affect only the right edge.
                    const int left = office ? c.lb : std::max(c.lb, c0 - half);
                    set_edges(r, left, std::min(c.rb, c0 + half));
                    if (column) {
                        std::cout << "iword_wid" << c.s_k << std::endl;
                        std::cout << "ileft" << r.left << std::endl;
                    }
                });
    if (!refine_punc) return;
    // The two row kinds get the basic pass and "col_v3_general_v5" none. Any other kind, office
    // ones included, gets the extended pass, so a new model kind falls there by default.
    if (model_kind == "row_v3_general_normal" || model_kind == "row_v3_general_v5") split_word_on_punc(out);
    else if (model_kind != "col_v3_general_v5") split_word_on_punc_ext(out);
}

}  // namespace qal_lunvek
