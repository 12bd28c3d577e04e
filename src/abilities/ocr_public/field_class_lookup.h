#pragma once

// Class name and crop margins of a detected field, as the stages after the text-field detector
// look them up in their copy of the field class table.

#include <string>

#include "abilities/linedetect/finance_recg_table.h"

namespace qal_lunvek {

// The name of class key `det_id` (1-based) into `class_name`, printing "key: <id>, <name>".
// False, with a "skipped" line, for a key outside the table.
bool field_class_name(const finance_recg_table& table, int det_id, std::string& class_name);

// The class's margins ({0, 0} when it has none), printed as "padding_w padding_h:<x> <y>".
expand_ratio_vector field_margins(const finance_recg_table& table, const std::string& class_name);

}  // namespace qal_lunvek
