#pragma once

// Passport fields: the holder's Chinese and English names from the two bilingual name lines, and
// the first line of the machine-readable zone from the issuing country and the English name.

#include <string>
#include <vector>

#include "core/records/ocr_result.h"

namespace qal_lunvek {

// Width of the name field of the machine-readable line, in bytes.
constexpr size_t kMrzNameFieldBytes = 39;

// Reads the first results of the four lists. When both name lines split at "/" (empty pieces
// dropped) into exactly two pieces, the Chinese name becomes the two Chinese pieces joined and the
// English name "SURNAME,GIVEN"; otherwise both keep their texts. Returns 0; -1 (nothing changed)
// when a list is empty. Throws std::range_error when a name line is not valid UTF-8.
int passport_name_norm_kernel(std::vector<tesk::OcrResult>& name_chinese, std::vector<tesk::OcrResult>& name_english,
                              const std::vector<tesk::OcrResult>& first_line,
                              const std::vector<tesk::OcrResult>& second_line);

// Replaces the line's text by "PO" + country + surname + "<<" + given names, filled with "<" to a
// 39-byte name field; the English name is split at its first ",". A longer name field is cut to 39
// bytes, the cut moved back before a character it would split and the field then filled with "<"
// to its 39 bytes. Returns 0.
int passport_mrzcode_check_kernel(const tesk::OcrResult& country_code, const tesk::OcrResult& name_english,
                                  tesk::OcrResult& mrz_line);

}  // namespace qal_lunvek
