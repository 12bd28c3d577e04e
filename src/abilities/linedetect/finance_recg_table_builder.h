#pragma once

// Fills the field class table from the text-field detector's class-list file and from the plain
// line files of the dictionary readers.

#include <string>

#include "abilities/linedetect/finance_recg_table.h"
#include "interface/qal_status.h"

namespace qal_lunvek {

// Largest class-list file accepted; the file is read whole below this size.
constexpr long kMaxClassListBytes = 4L * 1024 * 1024;

// Reads the class-list JSON at `path` ("key_list": class names; "extra_conf": per-class tags,
// "recg_type" routing and margins) and appends to `table`, printing the "det-", "extra_conf
// key_name:", "recga- ", "recgb- " and "recgc- " lines. `recga_classes` is reset to the class
// names before "extra_conf" is applied. An absent "key_list" or "extra_conf" fills nothing.
// Returns 0, or -1101 after an error-level line naming `ability` when the file cannot be opened
// or read, is larger than kMaxClassListBytes, does not parse as an object, or a member has the
// wrong JSON type (a non-string class name, a non-object "extra_conf" entry, a non-number
// "recg_type" ...); `table` may then be partly filled.
QALStatus build_finance_recg_table(const std::string& ability, const std::string& path, finance_recg_table& table);

// Appends every non-empty line of `names_path` to `class_names` and inserts every non-empty
// line of `tables_path` into `table_tags` (an empty path reads nothing; lines keep a '\r').
// Returns 0.
int read_class_tables_dict(finance_recg_table& table, const std::string& names_path, const std::string& tables_path);

// "word word..." lines (split at spaces, empty parts dropped) into `field_dict`[first] = rest.
// Returns 0, or -1 for an empty path. A file that cannot be opened reads as empty.
int read_field_dict(finance_recg_table& table, const std::string& path);

// "word-word" lines giving exactly two parts into `city_dict`[first] = second. Returns 0, or -1
// for an empty path. A file that cannot be opened reads as empty.
int read_city_dict(finance_recg_table& table, const std::string& path);

}  // namespace qal_lunvek
