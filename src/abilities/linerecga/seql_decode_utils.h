#pragma once

// Helpers shared by the line decoding: floored log-space arithmetic and CTC prefix scoring,
// character-class checks, the UTF-8 code-point walk, line geometry, fixed-height resizing and
// widening of line images (legacy C image interface) and the left-to-right word order.
// This code is compiled without floating-point contraction so that results are the same on
// every target.

#include <opencv2/core/core_c.h>

#include <string>
#include <vector>

#include "abilities/linerecga/seql_decode_records.h"

namespace qal_lunvek {
namespace ocr_seql_decode {

// Floor of the log space and the exponent ceiling.
constexpr float kLogFloor = -87.0f;
constexpr double kExpCeiling = 88.722;

// kLogFloor when x <= 1.17549e-38 (0 and negatives included), else ln(x).
float safeLog(float x);
// 0 when x <= kLogFloor, +infinity when x >= 88.722, else e^x.
float safeExp(float x);
// kLogFloor when either operand is at or below the floor, else a + b.
float logMul(float a, float b);
// ln(e^a + e^b) in the floored log space.
float logAdd(float a, float b);

// CTC prefix scoring of the label path `labels` over a T x C time-major probability matrix
// (`probs`[t * C + c]). Labels (or a blank) outside 0..C-1 count as probability 0. With a null
// matrix or T or C below 1 the result holds the labels, empty per-step lists, log_prob at the
// floor and log_prob_not 0.
PrefixPath onePrefixPathInfor(const std::vector<int>& labels, const float* probs, int T, int C, int blank);
// Mean of probs[k * step] for k = 1 .. count - 1 (divided by count) as a log probability, with
// its complement; empty lists. count < 2 (or a null pointer) gives a zero mean.
PrefixPath onePrefixPathInfor_topk(const std::vector<int>& labels, const float* probs, int step, int count, int unused);

// Bounding range of the line's rectangles: left/top minimum, right/bottom = left + wid - 1 /
// top + hei - 1 maximum. 0; -1 for an empty list (then 0, 0, -1, -1: an empty box).
int cal_line_range(const SSeqLEngLineRect& line, int& left, int& top, int& right, int& bottom);

// Resizes `src` (bicubic) into a new image `dst` of height `height` and width
// trunc(height * src width / src height * ratio), the source's depth and channels. Nothing
// happens (dst untouched) for a null source, a height below 1, or a width below 1 or beyond
// kMaxLineImageSide. The caller owns both images.
void resize_image_to_fix_height(IplImage*& src, IplImage*& dst, int height, float ratio);
// The same, replacing `image` with the new image when one is made; the old one stays the
// caller's to release.
void resize_image_to_fix_height(IplImage*& image, int height, float ratio);
// Widens an image narrower than trunc(height * ratio) to that width, centred, its edge columns
// repeated into the margins; the old image is released and replaced. Otherwise unchanged.
void extend_slim_image(IplImage*& image, float ratio);

// Largest side a line-image helper will create.
constexpr int kMaxLineImageSide = 1 << 15;

// Left-to-right word order: a.left < b.left.
bool leftSeqLWordRectFirst(const SSeqLEngWordInfor& a, const SSeqLEngWordInfor& b);

}  // namespace ocr_seql_decode

// is_num: one of the first three bytes is an ASCII digit. Returns 0.
int check_num_str(std::string text, bool& is_num);
// is_eng: one of the first three bytes is an ASCII letter; is_upper then tells its case (left as
// the caller set it when there is no letter). Returns 0.
int check_eng_str(std::string text, bool& is_eng, bool& is_upper);
// Punctuation and space (full-width forms folded to ASCII first).
bool check_punc(int code);
// is_chn: the first code point (full-width forms folded) lies in U+4E00..U+9FBB. Returns 0.
int check_chn(std::string text, bool& is_chn);
// Code points of a zero-terminated UTF-8 text; a null text gives none. Continuation bytes are
// not validated; a sequence that the terminating zero cuts short ends the walk and is dropped.
void seq_lutf8_str_2_unicode_vec(const char* text, std::vector<int>& codes);

// The size after `rounds` halvings rounded up (size / 2 + (size & 1)); rounds < 1: unchanged.
int loop_pool_size(int size, int rounds);

// Truncation of a double toward zero into int, saturating at the int range; NaN gives 0.
int truncate_to_int(double value);

}  // namespace qal_lunvek
