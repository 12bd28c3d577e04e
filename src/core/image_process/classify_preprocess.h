#pragma once

// Steps that turn a crop into a classifier input: resize, pad or crop to a square, adjust the
// channel count, normalise per channel. `src` and `dst` may be the same matrix.

#include <opencv2/core.hpp>

#include <vector>

namespace qal_lunvek {

enum class ResizeType : int { FIX = 1, KEEP_RATIO = 2 };
enum class SideType : int { LONG_FIX = 1, SHORT_FIX = 2 };
enum class PositionType : int { CENTER = 1, TOP_LEFT = 2 };

// FIX: size x size, scale_x = size / cols, scale_y = size / rows. KEEP_RATIO: the fixed side (the
// longer with LONG_FIX, the shorter with SHORT_FIX) becomes `size`, the other keeps the aspect
// ratio truncated but never below 1; the scales are the resulting per-axis factors.
// Bilinear. Returns 0, or QAL_BAD_ARGUMENT (dst empty, scales 0) for an empty source or size < 1.
int ResizeImage(cv::Mat& src, cv::Mat& dst, int size, SideType side, ResizeType type, float& scale_x,
                float& scale_y);

// Pads with black to max(rows, cols) square; CENTER puts an odd extra pixel at the bottom/right.
// `left` and `top` receive the padding. Returns 0, or QAL_BAD_ARGUMENT (dst empty) for an empty
// source.
int PadImage(cv::Mat& src, cv::Mat& dst, PositionType position, int& left, int& top);

// Deep copy of the min(size, rows, cols) square at the top-left or the centre; empty when that
// side is below 1. Returns 0.
int CropImage(cv::Mat& src, cv::Mat& dst, int size, PositionType position);

// One channel to BGR when `to_color`, BGR to grey when not; any other case shares src's pixels.
// Returns 0.
int ColorImage(cv::Mat& src, cv::Mat& dst, bool to_color);

// Per channel j: v * (is_scale ? 1/255 : 1) - mean[j], then * (1 / std[j]), each step rounded and
// saturated to the channel depth (use a float image). Returns 0, or QAL_BAD_ARGUMENT (dst
// unchanged) when `mean` or `std` has fewer entries than the image has channels.
int NormalizeImage(cv::Mat& src, cv::Mat& dst, std::vector<float>& mean, std::vector<float>& std, bool is_scale);

// Rotates by |angle| folded into 0..90 degrees (positive: one way, else the other) onto a black
// canvas just large enough. An empty source, or a layout the sampler does not take, gives an
// empty `dst`.
void rotate_image(cv::Mat src, cv::Mat& dst, int angle, bool positive);

}  // namespace qal_lunvek
