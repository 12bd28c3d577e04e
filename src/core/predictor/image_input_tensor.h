#pragma once

// Network input from an image: planar float {1, 3, H, W}, each plane normalised in place.

#include <opencv2/core.hpp>

#include "core/predictor/tensor.h"
#include "interface/qal_status.h"

namespace qal_lunvek {

// Per-plane normalisation (v - mean[c]) / std[c]; std of 1 gives plain mean subtraction.
struct PlaneNorm {
    float mean[3] = {0.0f, 0.0f, 0.0f};
    float std[3] = {1.0f, 1.0f, 1.0f};
};

// Fills `tensor` (slot 0 unless set otherwise by the caller) with `image`, an 8-bit (or, with
// `float_image`, a 32-bit float) image of one or three channels. Plane c takes channel c; a
// one-channel image fills every plane from channel 0 when `replicate_grey`, else plane 0 only
// and zeros in planes 1 and 2. With `swap_planes_0_2` the first and last planes trade places
// before normalisation is applied per destination plane.
// Returns 0, or QAL_IMAGE_TOO_SMALL for an empty image, QAL_BAD_ARGUMENT for any other layout.
QALStatus fill_image_input_tensor(const cv::Mat& image, bool float_image, const PlaneNorm& norm, bool replicate_grey,
                                  bool swap_planes_0_2, Tensor& tensor);

}  // namespace qal_lunvek
