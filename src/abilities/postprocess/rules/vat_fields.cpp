/*
 * Reads and writes a record's result lists for the invoice rules: a caller gets a list by name
 * from the inserting lookup and passes it to the text helpers, which set one result's text and
 * leave the others alone.
 */
#include "abilities/postprocess/rules/vat_fields.h"

#include <utility>

namespace qal_lunvek {

field_results& looked_up_field(general_vertical_kv_ret& kv, const std::string& name) { return kv.fields[name]; }

std::string first_text(const field_results& list) { return list.empty() ? std::string() : list.front().text; }

void set_first(field_results& list, std::string text) {
    list.emplace_back();
    list.front().text = std::move(text);
}

void set_first_text(field_results& list, std::string text) {
    if (list.empty()) list.emplace_back();
    list.front().text = std::move(text);
}

void set_text_at(field_results& list, size_t index, std::string text) {
    if (index < list.size()) list[index].text = std::move(text);
}

void move_field(general_vertical_kv_ret& kv, const std::string& from, const std::string& to) {
    field_results& source = looked_up_field(kv, from);
    // Copying and clearing before the second lookup lets equal names get their own list back.
    field_results moved = source;
    source.clear();
    looked_up_field(kv, to) = std::move(moved);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace qal_lunvek
