#pragma once

// The text-field detector's class table: what the 1-based class key of a detected field means,
// which classes are table cells, QR codes or presence flags, which recogniser reads each class and
// how far its crop is widened. Published in the packet as "finance_recg_table"; every reader works
// on its own copy.

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qal_lunvek {

// Crop margins of one class, as ratios of the field's width and height.
struct expand_ratio_vector {
    float expand_ratio_x = 0.0f;
    float expand_ratio_y = 0.0f;
};

struct finance_recg_table {
    std::vector<std::string> class_names;                             // class k is class_names[k - 1]
    std::unordered_set<std::string> table_tags;                       // table-cell classes
    std::unordered_set<std::string> lite_tags;                        // carried along, read by no stage
    std::unordered_set<std::string> removed_keys;                     // fields a rule removed
    std::unordered_map<std::string, std::vector<std::string>> field_dict;
    std::map<std::string, std::string> city_dict;
    std::map<std::string, int> exist_tags;                            // presence-flag classes, all 0
    std::vector<std::string> qrcode_tags;                             // QR classes, configuration order
    std::vector<std::string> recga_classes;                           // read by the general recogniser
    std::vector<std::string> recgb_classes;                           // read by the plate recogniser
    std::vector<std::string> recgc_classes;                           // read by the third recogniser
    std::map<std::string, expand_ratio_vector> expand_ratios;
};

}  // namespace qal_lunvek
