/*
 * Finds a detected field's name by its 1-based key and its crop margins by that name, printing
 * what was found.
 */
#include "abilities/ocr_public/field_class_lookup.h"

#include <iostream>

namespace qal_lunvek {

bool field_class_name(const finance_recg_table& table, int det_id, std::string& class_name) {
    if (det_id < 1 || static_cast<size_t>(det_id) > table.class_names.size()) {
        std::cout << "key: " << det_id << " outside the class table, skipped" << std::endl;
        return false;
    }
    // Key 1 is entry 0. The range check above runs before the subtraction, which would otherwise
    // wrap around for key 0.
    class_name = table.class_names[static_cast<size_t>(det_id) - 1];
    std::cout << "key: " << det_id << ", " << class_name << std::endl;
    return true;
}

expand_ratio_vector field_margins(const finance_recg_table& table, const std::string& class_name) {
    expand_ratio_vector margins;
    auto it = table.expand_ratios.find(class_name);
    if (it != table.expand_ratios.end()) margins = it->second;
    std::cout << "padding_w padding_h:" << margins.expand_ratio_x << " " << margins.expand_ratio_y << std::endl;
    return margins;
}

}  // namespace qal_lunvek
