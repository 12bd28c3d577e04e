#pragma once

// Turning an image upright by the orientation class.

#include <opencv2/core.hpp>

namespace qal_lunvek {

// Class 1 turns `image` 90 degrees clockwise, 2 by 180 degrees, 3 by 90 degrees anticlockwise
// (new pixels); any other class returns `image` itself, sharing its pixels.
cv::Mat turn_by_orientation_class(const cv::Mat& image, int cls_id);

}  // namespace qal_lunvek
