#pragma once

// The text-field detector's class table: class names (a field of class key k is of class
// class_names[k - 1]), marked class sets, the routing of classes to the three line recognisers
// and per-class crop margins. Published in the packet under "finance_recg_table".

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qal_lunvek {

// Horizontal and vertical margin ratios added around a field of the class.
struct expand_ratio_vector {
    float expand_ratio_x = 0.0f;
    float expand_ratio_y = 0.0f;
};

struct finance_recg_table {
    std::vector<std::string> class_names;
    std::unordered_set<std::string> table_tags;
    std::unordered_set<std::string> lite_tags;
    std::unordered_set<std::string> removed_keys;
    std::unordered_map<std::string, std::vector<std::string>> field_dict;
    std::map<std::string, std::string> city_dict;
    std::map<std::string, int32_t> exist_tags;
    std::vector<std::string> qrcode_tags;
    std::vector<std::string> recga_classes;  // read by the general recogniser
    std::vector<std::string> recgb_classes;  // read by the plate recogniser
    std::vector<std::string> recgc_classes;  // read by the third recogniser
    std::map<std::string, expand_ratio_vector> expand_ratios;
};

}  // namespace qal_lunvek
