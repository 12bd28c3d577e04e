#pragma once

// Turning the plate network's two outputs into a plate text with one belief per character, and
// the belief rule that rejects a plate with a weak character.

#include <map>
#include <string>
#include <vector>

#include "core/predictor/tensor.h"

namespace qal_lunvek {

// `ids`: shape {T, ...}, the decoded ids as floats (truncated toward zero); `scores`: at least T
// cumulative natural-log scores. Ids 0, 1 and 2 add nothing; any other id appends its table text
// (nothing for an id the table lacks, or a non-finite or out-of-range id; the table is never
// changed) and one belief e^(s_i - s_(i-1)) (e^(s_0) at step 0).
// T = 0 is an empty reading (true, `scores` not read). Returns false, with `text` and `beliefs`
// empty, when `ids` has fewer than two dimensions or either output holds fewer values than the
// steps read.
bool decode_plate_outputs(const Tensor& ids, const Tensor& scores, const std::map<int, std::string>& table,
                          std::string& text, std::vector<float>& beliefs);

// With at least two beliefs, the first belief after position 0 strictly below `threshold` turns
// `text` into "-1" (a NaN is never below it). `beliefs` is not changed. Prints the rule's lines.
void apply_plate_belief_rule(std::string& text, const std::vector<float>& beliefs, float threshold);

}  // namespace qal_lunvek
