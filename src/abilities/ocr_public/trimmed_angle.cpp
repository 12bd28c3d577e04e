#include "abilities/ocr_public/trimmed_angle.h"

#include <algorithm>
#include <cmath>

namespace qal_lunvek {

float trimmed_mean_angle(std::vector<float> angles) {
    // A non-finite angle has no place in an order; it comes from no real quadrilateral.
    angles.erase(std::remove_if(angles.begin(), angles.end(), [](float a) { return !std::isfinite(a); }),
                 angles.end());
    std::sort(angles.begin(), angles.end());
    const size_t n = angles.size();
    if (n == 0) return 0.0f;
    if (n == 1) return angles[0];
    if (n == 2) return (angles[0] + angles[1]) * 0.5f;
    float sum = 0.0f;
    for (size_t i = 1; i + 1 < n; ++i) sum += angles[i];
    return sum / static_cast<float>(n - 2);
}

}  // namespace qal_lunvek
