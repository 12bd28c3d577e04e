#pragma once

// Network input of the dense quadrilateral detectors: the image resized so that it fits a
// target size that is a multiple of the network's total stride, converted to RGB and placed in
// the top-left corner of a canvas of the mean colour. Shared by both detectors.

#include <opencv2/core.hpp>

#include <string>

#include "core/predictor/image_input_tensor.h"
#include "core/predictor/tensor.h"
#include "interface/qal_status.h"

namespace qal_lunvek {

enum EastResizeMethod : int { FIX_LONGER_SIDE = 1, NO_PADDING_SIDE = 2, VARIABLE_SIDE = 3 };

// Largest accepted `target_longer_size`, the largest frame side the engine takes.
constexpr int kMaxEastTargetSize = 10240;

struct EastResizeParam {
    int normalize_method = FIX_LONGER_SIDE;
    int target_longer_size = 0;
    int pool_count = 5;
    float mean_r = 123.68f;
    float mean_g = 116.78f;
    float mean_b = 103.94f;
    bool is_color = true;
};

// 2^pool_count, the network's total stride; 0 when pool_count lies outside 0..30.
int east_total_stride(int pool_count);

// Target canvas size (width, height) for an image of cols x rows: FIX_LONGER_SIDE a square of
// the target, NO_PADDING_SIDE the image scaled so its longer side is the target, VARIABLE_SIDE
// the image's own size; each side then rounded up to a multiple of `stride` (at least `stride`).
// Requires cols, rows and stride of at least 1.
cv::Size east_target_size(int cols, int rows, int normalize_method, int target_longer_size, int stride);

// Init checks of the resize settings, logging `larger_message` / `divisible_message` (fmt
// strings taking the stride) at error level: pool_count within 0..30, target_longer_size at
// least the stride and at most kMaxEastTargetSize, and a multiple of the stride unless
// VARIABLE_SIDE. Returns 0 or -1101.
QALStatus check_east_resize_param(const std::string& ability, const EastResizeParam& param, const char* larger_message,
                                  const char* divisible_message);

// Builds the canvas (8-bit, three channels, RGB) and the scale (canvas pixels per image pixel).
// Returns 0; QAL_IMAGE_TOO_SMALL for an empty image, an image that is not 8-bit with one or
// three channels, or a resized side below 1; -1101 when `is_color` is off or the settings fail
// the init checks.
QALStatus east_canvas_preprocess(const cv::Mat& image, const EastResizeParam& param, cv::Mat& canvas, float& scale);

// The network input that east_canvas_preprocess's canvas gives through fill_image_input_tensor,
// element for element, built in one pass: the image is resized into `resized` (the caller's
// scratch, reused when its size is unchanged; a one-channel image first goes through
// `grey_bgr`, likewise), then written straight into `input` as planar floats {1, 3, Ht, Wt},
// plane 0 red, each plane normalised by `norm`; the mean colour is written only where the
// resized image does not reach. `input` keeps its buffer when the size is unchanged.
// Same statuses and messages as east_canvas_preprocess; on failure `input` is left as it was.
QALStatus east_input_preprocess(const cv::Mat& image, const EastResizeParam& param, const PlaneNorm& norm,
                                cv::Mat& grey_bgr, cv::Mat& resized, Tensor& input, float& scale);

}  // namespace qal_lunvek
