#pragma once

// A stable bottom-up merge sort that is well defined for any comparator, including ones that are
// not strict weak orders (differences of single-precision keys along an angle, NaN coordinates).
// It takes from the right run only when comp(right, left), so the order it gives is the same on
// every standard library, and for a strict weak order it equals std::stable_sort's.

#include <algorithm>
#include <utility>
#include <vector>

namespace qal_lunvek {

template <typename T, typename Less>
void stable_merge_sort(std::vector<T>& items, Less comp) {
    const size_t n = items.size();
    if (n < 2) return;
    std::vector<T> merged;
    merged.reserve(n);
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n);
            const size_t hi = std::min(lo + 2 * width, n);
            size_t l = lo;
            size_t r = mid;
            while (l < mid && r < hi) {
                if (comp(items[r], items[l])) merged.push_back(std::move(items[r++]));
                else merged.push_back(std::move(items[l++]));
            }
            while (l < mid) merged.push_back(std::move(items[l++]));
            while (r < hi) merged.push_back(std::move(items[r++]));
        }
        items.swap(merged);
        merged.clear();
    }
}

}  // namespace qal_lunvek
