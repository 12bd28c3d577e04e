#pragma once

// How rules reach the fields of the record being built: copy named fields into working lists,
// write non-empty lists back, remove fields.

#include <string>
#include <vector>

#include "abilities/linedetect/finance_recg_table.h"
#include "core/records/ocr_result.h"

namespace qal_lunvek {

using ocr_result_lists = std::vector<std::vector<tesk::OcrResult>>;

// Appends a copy of each named field's list to `lists`. With two or more names a missing or empty
// field gives an empty list, so position i belongs to name i; with one name it gives nothing.
// -1 (lists unchanged) for no names or a null record; else 0.
int load_input(const std::vector<std::string>& names, const general_vertical_kv_ret* kv, ocr_result_lists& lists);

// Field names[i] becomes a copy of lists[i] for every non-empty list; empty lists leave their field
// as it was. -1 (nothing written) for no names, a null record or a count mismatch; else 0.
int save_output(const std::vector<std::string>& names, general_vertical_kv_ret* kv, const ocr_result_lists& lists);

// Erases each named field (reporting the missing ones) and records every name in the table's
// removed_keys. Returns 0; a null record only records the names.
int remove_keys(const std::vector<std::string>& keys, general_vertical_kv_ret* kv, finance_recg_table& table);

// The shared messages for a missing and an empty field.
void print_missing_field(const std::string& name);
void print_empty_field(const std::string& name);

}  // namespace qal_lunvek
