#pragma once

// The classifier preprocessing chain: resize (then crop or pad to a square), channel count,
// conversion to float, per-channel normalisation. Used on the main object and on field crops.

#include <opencv2/core.hpp>

#include "abilities/classify_public/classify_param.h"

namespace qal_lunvek {
namespace classify {

// Turns the 8-bit image `image` into `out` (32-bit float, three channels, or one when
// `is_color` is off); `image` is never written. Returns 0, or QAL_IMAGE_TOO_SMALL after a
// "<Step>Image error !!! " line when the image is empty or a step fails or leaves nothing.
QALStatus classify_preprocess(const cv::Mat& image, const ClassifyParam& param, cv::Mat& out);

}  // namespace classify
}  // namespace qal_lunvek
