// The rule table: every rule name a step file may use, bound to the member of the same name.

#include "abilities/postprocess/postprocess_ability.h"

namespace qal_lunvek {

// Pairs rule names with member functions of the stage and turns the pairs into callables that a
// step can reach by name. The pairs sit in one list shared by every instance and tied to no
// object, while the map filled from it belongs to one object. Filling walks the list, skips names
// the map already holds and stores a closure that calls the member on that object. A call by name
// thus goes from the map through the closure to the member, whose result comes back unchanged.
const std::vector<PostprocessAbility::rule_binding>& PostprocessAbility::rule_bindings() {
    using P = PostprocessAbility;
    // Built on the first call and kept for the life of the program. The string is the lookup key
    // and is independent of the member's identifier, so renaming a member must leave the string
    // alone or step files using it no longer find the rule. A new entry needs a member with
    // exactly the rule_member signature.
    static const std::vector<rule_binding> kBindings = {
        {"single_plate_merge", &P::single_plate_merge},
        // Sorting, selection and keys.
        {"single_sort_y", &P::single_sort_y},
        {"single_sort_x", &P::single_sort_x},
        {"single_sort_score", &P::single_sort_score},
        {"single_get_max_score_line", &P::single_get_max_score_line},
        {"single_get_max_len_line", &P::single_get_max_len_line},
        {"single_select_fields", &P::single_select_fields},
        {"single_score_filter", &P::single_score_filter},
        {"single_set_default", &P::single_set_default},
        {"single_remove_key", &P::single_remove_key},
        // Field merging and splitting.
        {"single_multi_fields_merge", &P::single_multi_fields_merge},
        {"single_merge", &P::single_merge},
        {"single_multi_keys_merge", &P::single_multi_keys_merge},
        {"single_split", &P::single_split},
        // Character classes and case.
        {"single_only_digit", &P::single_only_digit},
        {"single_only_chinese", &P::single_only_chinese},
        {"single_upper_alphabet", &P::single_upper_alphabet},
        {"single_upper_alphabet_digit", &P::single_upper_alphabet_digit},
        {"single_to_lower_alphabet", &P::single_to_lower_alphabet},
        {"single_to_upper_alphabet", &P::single_to_upper_alphabet},
        {"single_norm_vin", &P::single_norm_vin},
        {"single_get_fix_len_substr", &P::single_get_fix_len_substr},
        // Word lists.
        {"single_filter_unused_str", &P::single_filter_unused_str},
        {"single_keep_useful_str", &P::single_keep_useful_str},
        {"single_replace_str", &P::single_replace_str},
        {"single_fuzzy_matching", &P::single_fuzzy_matching},
        // Regular expressions.
        {"single_condition_replace", &P::single_condition_replace},
        {"single_re_search", &P::single_re_search},
        {"single_re_replace", &P::single_re_replace},
        {"single_re_check", &P::single_re_check},
        // Money.
        {"single_norm_small_money", &P::single_norm_small_money},
        {"single_norm_mix_money", &P::single_norm_mix_money},
        {"single_money_big_to_small", &P::single_money_big_to_small},
        {"single_money_small_to_big", &P::single_money_small_to_big},
        {"relation_money_check", &P::relation_money_check},
        // Invoice and identity numbers.
        {"single_norm_invoice_num", &P::single_norm_invoice_num},
        {"single_norm_invoice_code", &P::single_norm_invoice_code},
        {"single_norm_check_code", &P::single_norm_check_code},
        {"single_norm_id", &P::single_norm_id},
        // Dates.
        {"single_norm_date", &P::single_norm_date},
        {"single_norm_valid_date", &P::single_norm_valid_date},
        // Times and date ranges.
        {"single_norm_time", &P::single_norm_time},
        {"single_split_date", &P::single_split_date},
        {"single_append_time", &P::single_append_time},
        // VAT invoice type, sheets and goods table.
        {"relation_vat_type_normalized", &P::relation_vat_type_normalized},
        {"relation_vat_sheetnum", &P::relation_vat_sheetnum},
        {"single_parse_sheet_num", &P::single_parse_sheet_num},
        {"table_general_parsing_vat", &P::table_general_parsing_vat},
        // VAT QR-code correction and invoice-code region.
        {"relation_vat_qr_corret", &P::relation_vat_qr_corret},
        {"parse_province_city_from_invoice_code", &P::parse_province_city_from_invoice_code},
        // Bank cards and passports.
        {"single_parse_bankcard_num", &P::single_parse_bankcard_num},
        {"relation_passport_name_norm", &P::relation_passport_name_norm},
        {"relation_passport_mrzcode_check", &P::relation_passport_mrzcode_check},
    };
    return kBindings;
}

// Repeated calls are harmless: the second finds every name present and adds nothing. If
// "single_split" was bound through bind_rule beforehand, that binding survives and only the other
// names are filled in.
void PostprocessAbility::build_rule_table() {
    for (const rule_binding& binding : rule_bindings()) {
        const std::string name = binding.name;
        // emplace would not overwrite an entry either; the test avoids building a closure for
        // nothing. Assigning with func_map[name] here instead would discard rules set by
        // bind_rule.
        if (func_map.count(name) != 0) continue;  // an existing entry stays
        const rule_member member = binding.member;
        // The closure holds a raw pointer to this object, so it must not be called after the
        // object is gone, and a map copied elsewhere would still act on this one. The packet is
        // taken by reference so that a rule's changes reach the caller.
        func_map.emplace(name, [this, member](std::vector<std::string> input, std::vector<std::string> output,
                                              PacketData& packet, std::vector<std::string> conf_key) {
            // The name lists are the closure's own copies, which outlive the call that borrows
            // them by reference.
            return (this->*member)(input, output, packet, conf_key);
        });
    }
}

}  // namespace qal_lunvek
