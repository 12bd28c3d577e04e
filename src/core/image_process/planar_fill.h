#pragma once

// Copies an image into the planar float layout of network input tensors: all of channel 0,
// then channel 1, then channel 2, each in row-major pixel order.

#include <opencv2/core.hpp>

namespace qal_lunvek {

// From an 8-bit image: one channel (any depth, converted to float unscaled) fills rows*cols
// floats; three 8-bit channels fill 3*rows*cols floats. Rows with gaps are walked one by one.
// Returns 0 (an empty image writes nothing), or QAL_BAD_ARGUMENT for a null `dst` or any other
// layout, writing nothing.
int set_img_dense_box(float* dst, const cv::Mat& img);

// The same from a 32-bit float image: three CV_32F channels are copied unchanged.
int set_img_dense_box_float(float* dst, const cv::Mat& img);

}  // namespace qal_lunvek
