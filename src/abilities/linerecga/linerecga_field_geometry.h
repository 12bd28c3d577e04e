#pragma once

// Size rules of the general recogniser's fields: the width check of a crop, the width of the
// network input, and the trimmed mean of the table fields' slant angles.

#include <vector>

namespace qal_lunvek {

// Width of the crop scaled to 32 rows (single precision, truncated); a crop is read only when
// this lies in kMinScaledWidth .. kMaxScaledWidth. rows and cols must be at least 1.
int linerecga_scaled_width(int cols, int rows);
constexpr int kMinScaledWidth = 5;
constexpr int kMaxScaledWidth = 3000;

// Network input width: 80 below an aspect of 2.5, else aspect x 32, rounded down to a multiple
// of 4 and kept within 4 .. 900. rows must be at least 1.
int linerecga_input_width(int cols, int rows);

// 0 for no angles, the angle, the mean of two, or the mean without the smallest and the largest.
float linerecga_trimmed_mean(std::vector<float> angles);

}  // namespace qal_lunvek
