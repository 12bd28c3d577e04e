#pragma once

// Kernels that combine the two printed forms of an amount, in figures and in capital numerals.

#include <string>

#include "core/records/ocr_result.h"

namespace qal_lunvek {

// Reconciles one amount read in figures (`small`) and in capitals (`big`): a side without a
// readable amount is filled from the other; when they disagree by a cent or more the figures as
// read may still agree, else the more confident side wins (a tie goes to the capitals) and the
// other is rewritten from it. Both texts are left untouched when neither side reads. small.score
// may be lowered as by norm_small_money_kernel. Always 0; throws std::range_error on text that
// is not valid UTF-8, with both results unchanged.
int money_check_kernel(tesk::OcrResult& small, tesk::OcrResult& big);

// A field that may hold either form: the figures normalised in `mode`, or, when that gives nothing
// (under NORM_NO_POINT: nothing with a digit), the capitals converted to figures in `mode`. Does
// not change the text; may lower the score. Throws std::range_error on text that is not valid UTF-8.
std::string norm_mix_money_kernel(tesk::OcrResult& result, const std::string& mode);

}  // namespace qal_lunvek
