#pragma once

// Joining the fragments of a field along its text line, and building one result out of several.
// Quadrilaterals are x0, y0 .. x3, y3 (corners 0 and 1 the top edge, read left to right); a value
// a short quadrilateral lacks reads as -1, the "no box" coordinate, and is never written.

#include <opencv2/core.hpp>

#include <string>
#include <vector>

#include "core/records/ocr_result.h"

namespace qal_lunvek {

// Orders `list` along the text line at angle `theta` (radians; |theta| < 1e-5 means the list's
// own angle, calcu_theta) top to bottom for "SORT_Y", left to right for "SORT_X", or keeps its
// order for any other flag, then replaces each run of neighbouring fragments (need_merge) by
// merge_fields of the run. Lists of fewer than two results come back unchanged.
std::vector<tesk::OcrResult> multi_fields_merge(std::vector<tesk::OcrResult> list, float theta,
                                                const std::string& flag);

// Whether `b` continues the run that `a` ends: the side that compute_rrect_w_h measures first on
// the minimum-area rectangle of both boxes stays under three times that side of a's own box.
// False when a corner is not finite.
bool need_merge(const tesk::OcrResult& a, const tesk::OcrResult& b);

// The first result with the members' texts joined in order and y2, y3 of the last member. An
// empty group gives a default result.
tesk::OcrResult merge_fields(const std::vector<tesk::OcrResult>& group);

// The trimmed mean angle of the results' top edges (0 for an empty list).
float calcu_theta(const std::vector<tesk::OcrResult>& list);

// A copy of items[0] whose text is `pattern` with its k-th "*" byte replaced by items[k]'s text
// (a "*" beyond the items by nothing) and, for two or more items, whose quadrilateral encloses
// the items that have a box, corner by corner. Boxless items (all -1) are left out; with none
// left the quadrilateral stays items[0]'s. No items: a default result.
tesk::OcrResult entity_merge(const std::vector<tesk::OcrResult>& items, const std::string& pattern);

// (v[0], v[1]), (v[2], v[3]), ...; a trailing odd value is ignored.
std::vector<cv::Point2f> trans_floatvec_to_ptvec(const std::vector<float>& values);

}  // namespace qal_lunvek
