#pragma once

// Assembling the output line from its words: overlap suppression, selection of confident
// words, rejection of a line with too few of them, widening of narrow boxes, duplicate
// suppression and character boxes. The input line is never changed.

#include <string>

#include "abilities/linerecga/seql_decode_records.h"

namespace qal_lunvek {

// Writes `out` (passed without words) from `in`. Returns 0, or -1 when the line is rejected
// (fewer than 30 % of its words at score 0.65 or more; model kinds "general_edu_formula" and
// "row_v3_general_normal" are never rejected); a rejected line has no words.
int line_word_decode(ocr_seql_decode::SSeqLEngLineInfor& in, ocr_seql_decode::SSeqLEngLineInfor& out,
                     bool same_text_only, bool keep_all, const std::string& model_kind);
// The same with a configurable confidence threshold (`min_score` < 0: 0.6, and 0.7 for a single
// word) and no duplicate suppression. The first bool is not used.
int line_word_decode_handwriting(ocr_seql_decode::SSeqLEngLineInfor& in, ocr_seql_decode::SSeqLEngLineInfor& out,
                                 bool unused, bool keep_all, float min_score, const std::string& model_kind);

// `out` = `in` turned from a vertical text column in `rect` to horizontal coordinates.
void rotate_col_recog_rst(const ocr_seql_decode::SSeqLEngLineInfor& in, const ocr_seql_decode::SSeqLEngRect& rect,
                          ocr_seql_decode::SSeqLEngLineInfor& out);

}  // namespace qal_lunvek
