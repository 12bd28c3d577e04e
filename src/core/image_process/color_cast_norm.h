#pragma once

// Removes a strong colour cast from a frame, judged from its centre.

#include <opencv2/core.hpp>

namespace qal_lunvek {

// For an 8-bit three-channel image: when the median max/min channel ratio of the centre window
// (at most 60 x 60) is above 1.5, rescales the channels so that the median pixel turns grey,
// replacing a channel whose gain would be above 10 or below 0.1 by a neighbour. Any other image,
// or a median pixel whose middle channel is 0, is left unchanged. Always returns 0.
int color_norm_general(cv::Mat& img);

}  // namespace qal_lunvek
