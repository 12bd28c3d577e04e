/*
 * Supplies stateless helpers for line decoding: probability arithmetic in a floored log space,
 * scoring of one label path, character checks on UTF-8 text, line boxes and IplImage resizing. The
 * path scorer stays in logs through logMul and logAdd and returns to plain probabilities only to
 * subtract. These functions take a value at or below kLogFloor for probability zero, so they must
 * be changed together. Image widths computed in floating point pass through truncate_to_int before
 * their range check. The image helpers replace pointers held by the caller and differ in whether
 * the old image is released.
 */
#include "abilities/linerecga/seql_decode_utils.h"

#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace qal_lunvek {

// The range checks come before the cast because converting a NaN or an out-of-range double to int
// is undefined in C++.
int truncate_to_int(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

namespace ocr_seql_decode {

float safeLog(float x) {
    // An x just above this limit has a logarithm near -87.34, slightly below kLogFloor at -87.
    // Callers therefore have to compare with <= and not with ==.
    if (static_cast<double>(x) <= 1.17549e-38) return kLogFloor;
    return std::log(x);
}

float safeExp(float x) {
    if (x <= kLogFloor) return 0.0f;
    if (static_cast<double>(x) >= kExpCeiling) return std::numeric_limits<float>::infinity();
    return std::exp(x);
}

float logMul(float a, float b) {
    if (b <= kLogFloor || a <= kLogFloor) return kLogFloor;
    // The sum is not clamped: -50 and -50 give -100, which the next logMul or logAdd again takes
    // for zero.
    return a + b;
}

float logAdd(float a, float b) {
    if (a <= kLogFloor) return std::max(b, kLogFloor);
    if (b <= kLogFloor) return a;
    // Factoring out the larger operand keeps the exponential at or below 1, so it cannot overflow.
    // For two operands of ln 0.5, d is 0, q is 2 and the result is -0.693 + 0.693 = 0, the log of
    // 1.
    const float hi = std::max(a, b);
    const float lo = std::min(a, b);
    const float d = lo - hi;
    const float q = d <= kLogFloor ? 1.0f : std::exp(d) + 1.0f;
    return hi + safeLog(q);
}

PrefixPath onePrefixPathInfor(const std::vector<int>& labels, const float* probs, int T, int C, int blank) {
    PrefixPath path;
    path.log_prob = kLogFloor;
    path.log_prob_not = 0.0f;
    if (probs == nullptr || T < 1 || C < 1) {
        path.labels = labels;
        return path;
    }
    const size_t steps = static_cast<size_t>(T);
    auto log_at = [&](size_t t, int c) {
        return c >= 0 && c < C ? safeLog(probs[t * static_cast<size_t>(C) + static_cast<size_t>(c)]) : kLogFloor;
    };

    // nb[t] and b[t] hold the log probability that steps 0..t collapse to the labels taken so far,
    // ending in the last label or in a blank respectively. Before the first label only an
    // all-blank run qualifies, so b is a running product of blanks and nb stays at the floor.
    std::vector<float> nb(steps, kLogFloor);
    std::vector<float> b(steps, kLogFloor);
    b[0] = log_at(0, blank);
    for (size_t t = 1; t < steps; ++t) b[t] = logMul(b[t - 1], log_at(t, blank));
    path.log_prob = b[steps - 1];
    path.log_prob_not = safeLog(1.0f - safeExp(path.log_prob));

    for (int c : labels) {
        const bool empty = path.labels.empty();
        const bool repeats = !empty && path.labels.back() == c;
        std::vector<float> nb2(steps, kLogFloor);
        std::vector<float> b2(steps, kLogFloor);
        // Only the first label can be emitted at step 0; a later one needs at least one step
        // before it.
        nb2[0] = empty ? log_at(0, c) : kLogFloor;
        float prefix = nb2[0];
        for (size_t t = 1; t < steps; ++t) {
            // A label equal to its predecessor counts as a new character only after a blank, since
            // otherwise the two collapse into one. A repeat may therefore continue from b alone.
            const float p = repeats ? b[t - 1] : logAdd(b[t - 1], nb[t - 1]);
            const float lc = log_at(t, c);
            nb2[t] = logMul(logAdd(nb2[t - 1], p), lc);
            b2[t] = logMul(logAdd(b2[t - 1], nb2[t - 1]), log_at(t, blank));
            // Sums the chance that the new label starts at step t; taking the exact match away
            // later leaves the mass of longer texts with this beginning. With T = 2, C = 2, blank
            // 1, labels {0} and all probabilities 0.5, prefix is 0.5 + 0.25 = 0.75 and nb plus b
            // is also 0.5 + 0.25, so nothing is left over.
            prefix = logAdd(prefix, logMul(p, lc));
        }
        path.labels.push_back(c);
        nb.swap(nb2);
        b.swap(b2);
        path.log_prob = logAdd(b[steps - 1], nb[steps - 1]);
        path.log_prob_not = safeLog(safeExp(prefix) - safeExp(path.log_prob));
    }
    path.nb_log_probs = nb;
    path.b_log_probs = b;
    return path;
}

PrefixPath onePrefixPathInfor_topk(const std::vector<int>&, const float* probs, int step, int count, int) {
    PrefixPath path;
    float sum = 0.0f;
    if (probs != nullptr) {
        for (int k = 1; k < count; ++k) sum += safeExp(safeLog(probs[static_cast<size_t>(k) * static_cast<size_t>(step)]));
    }
    const float mean = count >= 1 ? sum / static_cast<float>(count) : 0.0f;
    path.log_prob = safeLog(mean);
    path.log_prob_not = safeLog(1.0f - safeExp(path.log_prob));
    return path;
}

int cal_line_range(const SSeqLEngLineRect& line, int& left, int& top, int& right, int& bottom) {
    if (line.rect_vec.empty()) {
        left = top = 0;
        right = bottom = -1;
        return -1;
    }
    const SSeqLEngRect& first = line.rect_vec.front();
    // Seeding from the first rectangle, not from zero, keeps the origin out of the box. Bounds are
    // inclusive: left 5 and wid 10 give right 14.
    left = first.left;
    top = first.top;
    right = first.left + first.wid - 1;
    bottom = first.top + first.hei - 1;
    for (size_t i = 1; i < line.rect_vec.size(); ++i) {
        const SSeqLEngRect& r = line.rect_vec[i];
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.left + r.wid - 1);
        bottom = std::max(bottom, r.top + r.hei - 1);
    }
    return 0;
}

namespace {

// Width of the fixed-height resize; 0 when the source cannot be resized.
int fix_height_width(const IplImage* src, int height, float ratio) {
    if (src == nullptr || height < 1 || src->height < 1 || src->width < 1) return 0;
    // The product is 64-bit so that a large height times width cannot overflow int. Height 32 for
    // a 100 x 50 source at ratio 1 gives 3200 / 50 = 64.
    const long long product = static_cast<long long>(height) * src->width;
    const int w = truncate_to_int(static_cast<double>(product) / src->height * static_cast<double>(ratio));
    return w >= 1 && w <= kMaxLineImageSide && height <= kMaxLineImageSide ? w : 0;
}

IplImage* resized_copy(IplImage* src, int width, int height) {
    IplImage* dst = cvCreateImage(cvSize(width, height), src->depth, src->nChannels);
    cvResize(src, dst, CV_INTER_CUBIC);
    return dst;
}

}  // namespace

void resize_image_to_fix_height(IplImage*& src, IplImage*& dst, int height, float ratio) {
    const int w = fix_height_width(src, height, ratio);
    if (w < 1) return;
    dst = resized_copy(src, w, height);
}

void resize_image_to_fix_height(IplImage*& image, int height, float ratio) {
    const int w = fix_height_width(image, height, ratio);
    if (w < 1) return;
    // This overwrites the caller's pointer, so the caller must save the old one beforehand to be
    // able to release it.
    image = resized_copy(image, w, height);
}

void extend_slim_image(IplImage*& image, float ratio) {
    if (image == nullptr || image->width < 1 || image->height < 1) return;
    const float target_f = static_cast<float>(image->height) * ratio;
    const int target = truncate_to_int(static_cast<double>(target_f));
    if (image->width >= target || target > kMaxLineImageSide) return;

    IplImage* wide = cvCreateImage(cvSize(target, image->height), image->depth, image->nChannels);
    const int old_width = image->width;
    // An odd difference puts the extra column on the right. For height 32, ratio 2 and width 40
    // the target is 64 and d is 12: columns 0..11 repeat source column 0, 12..51 are the image and
    // 52..63 repeat column 39.
    const int d = (target - old_width) / 2;
    // The mask drops the sign flag that IplImage stores in the high bit of depth, leaving the bits
    // per channel.
    const size_t pixel_bytes = static_cast<size_t>((image->depth & 255) / 8) * static_cast<size_t>(image->nChannels);
    for (int y = 0; y < image->height; ++y) {
        const char* src_row = image->imageData + static_cast<size_t>(y) * static_cast<size_t>(image->widthStep);
        char* dst_row = wide->imageData + static_cast<size_t>(y) * static_cast<size_t>(wide->widthStep);
        for (int x = 0; x < target; ++x) {
            const int sx = x < d ? 0 : (x < d + old_width ? x - d : old_width - 1);
            std::memcpy(dst_row + static_cast<size_t>(x) * pixel_bytes, src_row + static_cast<size_t>(sx) * pixel_bytes,
                        pixel_bytes);
        }
    }
    cvReleaseImage(&image);
    image = wide;
}

bool leftSeqLWordRectFirst(const SSeqLEngWordInfor& a, const SSeqLEngWordInfor& b) { return a.left < b.left; }

}  // namespace ocr_seql_decode

namespace {

// Full-width forms U+FF00..U+FF5F (from U+FEE0) fold onto ASCII.
int fold_full_width(int code) { return code >= 0xFEE0 && code <= 0xFF5F ? code - 0xFEE0 : code; }

}  // namespace

int check_num_str(std::string text, bool& is_num) {
    is_num = false;
    const size_t n = std::min<size_t>(3, text.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= '0' && c <= '9') is_num = true;
    }
    return 0;
}

int check_eng_str(std::string text, bool& is_eng, bool& is_upper) {
    is_eng = false;
    const size_t n = std::min<size_t>(3, text.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The first letter found settles the case, so "1aB" reports a lower-case letter.
        if (c >= 'A' && c <= 'Z') {
            is_eng = true;
            is_upper = true;
            break;
        }
        if (c >= 'a' && c <= 'z') {
            is_eng = true;
            is_upper = false;
            break;
        }
    }
    return 0;
}

bool check_punc(int code) {
    // A full-width comma, U+FF0C, becomes 0x2C here and is caught by the first ASCII range.
    const int c = fold_full_width(code);
    if ((c >= 32 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126)) return true;
    switch (c) {
    case 183: case 215: case 247:
    case 0x3001: case 0x3002: case 0x300A: case 0x300B: case 0x300E: case 0x300F: case 0x3010: case 0x3011:
    case 0x2014: case 0x2018: case 0x2019: case 0x201C: case 0x201D: case 0x2026:
        return true;
    default:
        return false;
    }
}

int check_chn(std::string text, bool& is_chn) {
    std::vector<int> codes;
    seq_lutf8_str_2_unicode_vec(text.c_str(), codes);
    is_chn = false;
    if (!codes.empty()) {
        const int first = fold_full_width(codes.front());
        is_chn = first >= 0x4E00 && first <= 0x9FBB;
    }
    return 0;
}

void seq_lutf8_str_2_unicode_vec(const char* text, std::vector<int>& codes) {
    codes.clear();
    if (text == nullptr) return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const unsigned int b0 = *p;
        int extra = 0;
        unsigned int code = 0;
        // A stray continuation byte (0x80..0xBF) also lands here and is passed on as its own
        // value.
        if (b0 <= 0xBF) {
            code = b0;
        } else if (b0 <= 0xDF) {
            extra = 1;
            code = b0 & 0x1F;
        } else if (b0 <= 0xEF) {
            extra = 2;
            code = b0 & 0x0F;
        } else if (b0 <= 0xF7) {
            extra = 3;
            code = b0 & 0x07;
        } else if (b0 <= 0xFB) {
            extra = 4;
            code = b0 & 0x03;
        } else {
            extra = 5;
            code = b0 & 0x01;
        }
        // Testing each byte before using it keeps the walk from stepping over the terminator. E4
        // B8 AD runs 0x4, 0x138, 0x4E2D.
        for (int i = 1; i <= extra; ++i) {
            if (p[i] == 0) return;  // cut short by the end of the text
            code = (code << 6) | (p[i] & 0x3F);
        }
        codes.push_back(static_cast<int>(code));
        p += extra + 1;
    }
}

int loop_pool_size(int size, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        // Adding the odd bit after halving rounds up without computing size + 1, which could
        // overflow. Size 35 over 3 rounds goes 18, 9, 5.
        const int next = size / 2 + (size & 1);
        if (next == size) break;  // 0 and 1 are fixed points: no need to spin through every round
        size = next;
    }
    return size;
}

}  // namespace qal_lunvek
