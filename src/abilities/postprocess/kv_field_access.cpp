/*
 * Moves lists of results between the record's named fields and the working lists of a rule. A rule
 * can load fields by name, change the copies and save them under names of its choice; the record
 * changes only in save_output and remove_keys.
 */
#include "abilities/postprocess/kv_field_access.h"

#include <iostream>

namespace qal_lunvek {

void print_missing_field(const std::string& name) { std::cout << "key :" << name << " not exist!!" << std::endl; }

void print_empty_field(const std::string& name) {
    std::cout << "key : " << name << " has no results." << std::endl;
}

int load_input(const std::vector<std::string>& names, const general_vertical_kv_ret* kv, ocr_result_lists& lists) {
    if (names.empty() || kv == nullptr) return -1;
    // Positions count from the list's start only if `lists` comes in empty, since results are
    // appended.
    const bool keep_positions = names.size() >= 2;
    for (const auto& name : names) {
        auto it = kv->fields.find(name);
        if (it == kv->fields.end()) {
            print_missing_field(name);
            if (keep_positions) lists.emplace_back();
        } else if (it->second.empty()) {
            print_empty_field(name);
            if (keep_positions) lists.emplace_back();
        } else {
            lists.push_back(it->second);
        }
    }
    return 0;
}

int save_output(const std::vector<std::string>& names, general_vertical_kv_ret* kv, const ocr_result_lists& lists) {
    // A single missing name loads no list, so saving that result under one name ends here.
    if (names.empty() || kv == nullptr || names.size() != lists.size()) return -1;
    // If a name is repeated, its last non-empty list wins.
    for (size_t i = 0; i < names.size(); ++i)
        if (!lists[i].empty()) kv->fields[names[i]] = lists[i];
    return 0;
}

int remove_keys(const std::vector<std::string>& keys, general_vertical_kv_ret* kv, finance_recg_table& table) {
    for (const auto& key : keys) {
        if (kv != nullptr) {
            auto it = kv->fields.find(key);
            if (it == kv->fields.end()) print_missing_field(key);
            else kv->fields.erase(it);
        }
        table.removed_keys.insert(key);
    }
    return 0;
}

}  // namespace qal_lunvek
