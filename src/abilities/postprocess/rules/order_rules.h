#pragma once

// Selection by flag, shared by "single_select_fields". The flag is "MAX_SCORE", "MAX_LENGHT"
// (spelled so in every step file), a 0-based position written in decimal digits, or anything else.

#include <string>
#include <vector>

#include "core/records/ocr_result.h"

namespace qal_lunvek {

// Reduces `list` to one result: the first with the highest score for "MAX_SCORE" (a default
// record when no score exceeds -1), the first with the longest text in bytes for "MAX_LENGHT",
// the result at the flag's position (a default record past the end) for a flag of digits; any
// other flag empties the list. An empty list stays empty. Returns 0.
int get_line_with_flag(std::vector<tesk::OcrResult>& list, const std::string& flag);

// Moves the chosen list to position 0 by exchanging it with the list there: the list whose first
// result scores highest ("MAX_SCORE"), has the longest text ("MAX_LENGHT"), or the list at the
// flag's position when its first text is not empty. Fewer than two lists, or any empty list,
// change nothing. Returns 0.
int get_fields_with_flag(std::vector<std::vector<tesk::OcrResult>>& lists, const std::string& flag);

}  // namespace qal_lunvek
