#pragma once

// Size rules of the general recogniser's fields: the width check of a crop and the width of the
// network input.

namespace qal_lunvek {

// Width of the crop scaled to 32 rows (single precision, truncated); a crop is read only when
// this lies in kMinScaledWidth .. kMaxScaledWidth. rows and cols must be at least 1.
int linerecga_scaled_width(int cols, int rows);
constexpr int kMinScaledWidth = 5;
constexpr int kMaxScaledWidth = 3000;

// Network input width: 80 below an aspect of 2.5, else aspect x 32, rounded down to a multiple
// of 4 and kept within 4 .. 900. rows must be at least 1.
int linerecga_input_width(int cols, int rows);

}  // namespace qal_lunvek
