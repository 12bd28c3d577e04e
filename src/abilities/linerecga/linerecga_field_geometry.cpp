#include "abilities/linerecga/linerecga_field_geometry.h"

#include <algorithm>

#include "abilities/linerecga/seql_decode_utils.h"

namespace qal_lunvek {

int linerecga_scaled_width(int cols, int rows) {
    // The tiny offset keeps a crop of exactly 32 rows just under a factor of 1.
    const float s = static_cast<float>(32.0 / (rows + 0.000001));
    const float scaled = static_cast<float>(cols) * s;
    return truncate_to_int(static_cast<double>(scaled));
}

int linerecga_input_width(int cols, int rows) {
    const double ratio = static_cast<double>(cols) / static_cast<double>(rows);
    int w = ratio < 2.5 ? 80 : truncate_to_int(ratio * 32.0);
    w = w > 0 ? w - w % 4 : 0;
    return std::max(std::min(w, 900), 4);
}

}  // namespace qal_lunvek
