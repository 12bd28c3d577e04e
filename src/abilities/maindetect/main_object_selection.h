#pragma once

// Choice of the one box that stands for the main object among the detector's sorted boxes.

#include <vector>

#include "core/records/ocr_result.h"

namespace qal_lunvek {

// Index of the first box with the highest score among the eligible ones (every box when
// `main_classify_tag` is on or `query_card_type` is -1, else the boxes whose det_id equals
// it), beating a start of -1.0 strictly; -1 when none. Prints each box's key and corners.
int select_main_object(const std::vector<tesk::OcrResult>& boxes, bool main_classify_tag, int query_card_type);

}  // namespace qal_lunvek
