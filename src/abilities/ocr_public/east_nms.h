#pragma once

// Greedy suppression of overlapping detector candidates. All three share one contract:
// - `candidates` is input and working store: standard and locality-aware suppression stable-sort
//   it by score (highest first); corner-aware suppression keeps the given order. The merging
//   variants overwrite `coords` of the kept candidates with the merged corners.
// - Candidates scoring below `score_threshold`, and candidates whose `coords` hold fewer than
//   eight values, are never kept.
// - A later candidate k is suppressed by a kept candidate i when their intersection (measured as
//   poly_intersect_area) is positive and exceeds `overlap_ratio` times their union, or, with
//   `nms_min`, times the smaller of the two areas (then without a merge).
// - `kept` is replaced by copies of the kept candidates in the order of `candidates`; an empty
//   `candidates` leaves `kept` untouched.

#include <vector>

#include "abilities/ocr_public/east_result.h"

namespace qal_lunvek {

// Drops overlapping candidates.
void standard_nms(std::vector<tesk::EastResult>& candidates, std::vector<tesk::EastResult>& kept,
                  float overlap_ratio, float score_threshold, bool nms_min);

// Also folds each suppressed candidate's corners into its suppressor, weighting every corner by
// the inverse of its larger absolute coordinate.
void locality_aware_nms(std::vector<tesk::EastResult>& candidates, std::vector<tesk::EastResult>& kept,
                        float overlap_ratio, float score_threshold, bool nms_min);

// Also folds corners, weighting each by how close the candidate's anchor lies to it.
void corner_aware_nms(std::vector<tesk::EastResult>& candidates, std::vector<tesk::EastResult>& kept,
                      float overlap_ratio, float score_threshold, bool nms_min);

}  // namespace qal_lunvek
