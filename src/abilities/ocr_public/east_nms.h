#pragma once

// Greedy suppression of overlapping detector candidates. All variants share one contract:
// - Standard and locality-aware suppression visit the candidates in stable score order (highest
//   first); corner-aware suppression visits them in the given order.
// - Candidates scoring below `score_threshold` are never kept.
// - A later candidate k is suppressed by a kept candidate i when their intersection (measured as
//   poly_intersect_area) is positive and exceeds `overlap_ratio` times their union, or, with
//   `nms_min`, times the smaller of the two areas (then without a merge). The areas are those of
//   the candidates as given, before any merge.
// - The merging variants fold each suppressed candidate's corners into its suppressor.

#include <array>
#include <cstddef>
#include <vector>

#include "abilities/ocr_public/east_result.h"

namespace qal_lunvek {

enum EastNmsType : int { STANDARD_NMS = 1, LOCALITY_AWARE_NMS = 2, CORNER_AWARE_NMS = 3 };

struct KeptCandidate {
    size_t index;                // into the candidates
    std::array<float, 8> quad;   // its corners after the merges (its own for standard suppression)
};

// The suppression of `type` (any value other than LOCALITY_AWARE_NMS and CORNER_AWARE_NMS is
// standard) over plain candidates, which are left as they are. `kept` is replaced by the kept
// candidates in visiting order.
void suppress_candidates(int type, const std::vector<EastCandidate>& candidates, std::vector<KeptCandidate>& kept,
                         float overlap_ratio, float score_threshold, bool nms_min);

// The same over records, as the contract above with these additions:
// - `candidates` is input and working store: standard and locality-aware suppression stable-sort
//   it by score; the merging variants overwrite `coords` of the kept candidates with the merged
//   corners.
// - Candidates whose `coords` hold fewer than eight values are never kept.
// - `kept` is replaced by copies of the kept candidates in the order of `candidates`; an empty
//   `candidates` leaves `kept` untouched.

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
