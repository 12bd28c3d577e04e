#pragma once

// Amounts written in figures, as recognised from a document: normalised to an optional currency
// sign and a clean decimal amount in one of three styles, or read as a number.

#include <string>

#include "core/records/ocr_result.h"

namespace qal_lunvek {

// Output styles of every money kernel; any other text (the empty one included) acts as the first.
extern const char* const kMoneyNormPoint;    // "NORM_POINT": two decimals
extern const char* const kMoneyNormNoPoint;  // "NORM_NO_POINT": as NORM_POINT, ".00" added to a pointless amount
extern const char* const kMoneyNoPoint;      // "NO_POINT": a zero fraction dropped

// The currency sign found in `text` (first of "$" "€" "￡" "A$" "R$" "S$" "J￥" "₫" occurring
// anywhere, so "$" shadows the three that contain it) followed by the amount normalised in
// `mode`. Never fails and never changes the text; an amount given without a point whose last two
// digits were taken as the fraction lowers result.score by 0.5 (not below 0). Valid UTF-8 in gives
// valid UTF-8 out.
std::string norm_small_money_kernel(tesk::OcrResult& result, const std::string& mode);

// The value of the digits and points of `text` in their order, read up to a second point: 0 for a
// text without any, +inf beyond the range of a double. Signs are not read.
double handle_tax_rate_money(const std::string& text);

}  // namespace qal_lunvek
