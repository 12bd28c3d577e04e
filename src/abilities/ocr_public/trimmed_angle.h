#pragma once

// The text-line angle statistic of the recognisers: the mean of the angles without the smallest
// and the largest (plain mean for two, the angle itself for one, 0 for none).

#include <vector>

namespace qal_lunvek {

// Sorts `angles` ascending, then sums a[1] .. a[n-2] in that order in single precision and
// divides by n - 2 (n >= 3). Non-finite angles are left out first.
float trimmed_mean_angle(std::vector<float> angles);

}  // namespace qal_lunvek
