// "single_parse_bankcard_num", "relation_passport_name_norm" and "relation_passport_mrzcode_check".

#include <iostream>

#include "abilities/postprocess/field_kernels/bank_card_table.h"
#include "abilities/postprocess/field_kernels/passport_kernels.h"
#include "abilities/postprocess/general_vert_conf.h"
#include "abilities/postprocess/kv_field_access.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "core/utils/global_var_collector.h"

namespace qal_lunvek {

namespace {

const char* const kBankTableName = "back_card_info_set";

// Works byte by byte, which UTF-8 allows because a multi-byte character never contains the byte of
// a space. Tabs and full-width spaces stay: "6222 02" becomes "622202".
std::string without_spaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out.push_back(c);
    return out;
}

// Only the text is set. The other members keep their defaults, so a looked-up value does not carry
// the position of the text it was derived from.
tesk::OcrResult default_result_with_text(const std::string& text) {
    tesk::OcrResult result;
    result.text = text;
    return result;
}

// The process's bank table: read from `key` on first use and registered only when it holds a row,
// so a missing or unusable option is tried again by the next call. Null when it cannot be read.
const bank_card_table* registered_bank_table(const std::string& key, const general_vert_conf_map& options) {
    GlobalVarCollector* registry = GlobalVarCollector::global();
    // The registered name does not include the option key, so once a table is registered later
    // calls get that one whatever key they pass.
    if (!registry->is_registered(kBankTableName)) {
        bank_card_table table;
        if (load_bank_card_info_conf(key, options, table) != 0) return nullptr;
        registry->registor<bank_card_table>(kBankTableName, table);  // another thread's table may win
    }
    // The pointer refers to the registry's object and not to the local table above, which is gone
    // by now.
    return &registry->get_any<bank_card_table>(kBankTableName);
}

}  // namespace

// Looks up every loaded text in the bank table and writes two parallel lists, bank names and card
// codes. The match runs on a copy without spaces, so the source text itself keeps its spacing.
int PostprocessAbility::single_parse_bankcard_num(const std::vector<std::string>& input,
                                                  const std::vector<std::string>& output, PacketData& packet,
                                                  const std::vector<std::string>& conf_key) {
    if (!packet.has_element("kv_results")) return 0;
    general_vertical_kv_ret* kv = packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr);
    const general_vert_conf_map options =
        packet.get_element<general_vert_conf_map>("conf_content", general_vert_conf_map());

    if (input.size() != 1) std::cout << "input size" << input.size() << " is unvalid" << std::endl;
    ocr_result_lists lists;
    if (load_input(input, kv, lists) != 0 || lists.empty()) return -1;
    std::cout << "conf size: " << conf_key.size() << std::endl;
    // The inputs are loaded before this point, so a call without usable inputs ends without
    // reading the bank table. Only the first option key is used.
    if (conf_key.empty()) return -1;
    const bank_card_table* table = registered_bank_table(conf_key.front(), options);
    if (table == nullptr) return -1;

    // List 0 holds bank names and list 1 card codes. Both grow together, so entry k of each
    // belongs to the k-th result counted across all input lists.
    ocr_result_lists written(2);
    for (const auto& list : lists) {
        for (const auto& result : list) {
            std::cout << "value: " << result.text << std::endl;
            const back_card_info_set match = match_bank_card(*table, without_spaces(result.text));
            if (output.size() != 2) {
                std::cout << "output.size must be 2!" << std::endl;
                return -1;
            }
            written[0].push_back(default_result_with_text(match.bank_name));
            written[1].push_back(default_result_with_text(std::to_string(match.card_code)));
        }
    }
    return save_output(output, kv, written);
}

// Fills the empty pair of fields from the filled one. The inputs count by position: Chinese name,
// English name, first line, second line. The outputs follow the same order.
int PostprocessAbility::relation_passport_name_norm(const std::vector<std::string>& input,
                                                    const std::vector<std::string>& output, PacketData& packet,
                                                    const std::vector<std::string>&) {
    if (!packet.has_element("kv_results")) return 0;
    general_vertical_kv_ret* kv = packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr);
    if (input.size() != 4 || output.size() != 4) return -1;
    ocr_result_lists lists;
    if (load_input(input, kv, lists) != 0 || lists.size() != 4) return -1;
    // These are references into the working lists, so the assignments below change what
    // save_output receives. The size check above is what makes the four indexes valid.
    auto& name_chinese = lists[0];
    auto& name_english = lists[1];
    auto& first_line = lists[2];
    auto& second_line = lists[3];
    const bool names_empty = name_chinese.empty() && name_english.empty();
    const bool lines_empty = first_line.empty() && second_line.empty();
    // Both lines must be filled before they stand in for the names. A mixed state, such as one
    // name present and the other missing, matches neither branch, and the lists go to save_output
    // as loaded.
    if (names_empty && !first_line.empty() && !second_line.empty()) {
        name_chinese = first_line;
        name_english = second_line;
        // The kernel runs after the copies because it works on all four lists. A failure returns
        // before save_output, so the record keeps its old values.
        if (passport_name_norm_kernel(name_chinese, name_english, first_line, second_line) != 0) return -1;
    } else if (!name_chinese.empty() && !name_english.empty() && lines_empty) {
        // In this direction the name results are taken over whole, without a kernel call.
        first_line = name_chinese;
        second_line = name_english;
    }
    return save_output(output, kv, lists);
}

// Checks the first result of each of three fields and writes one line. Further results in those
// fields are not looked at.
int PostprocessAbility::relation_passport_mrzcode_check(const std::vector<std::string>& input,
                                                        const std::vector<std::string>& output, PacketData& packet,
                                                        const std::vector<std::string>&) {
    if (!packet.has_element("kv_results")) return 0;
    general_vertical_kv_ret* kv = packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr);
    if (input.size() != 3 || output.size() != 1) return -1;
    ocr_result_lists lists;
    if (load_input(input, kv, lists) != 0 || lists.size() != 3) return -1;
    for (const auto& list : lists)
        if (list.empty()) return -1;
    // The emptiness check above guarantees that front() has an element. The kernel gets this copy
    // of the third field's first result, and the copy alone is written.
    tesk::OcrResult line = lists[2].front();
    if (passport_mrzcode_check_kernel(lists[0].front(), lists[1].front(), line) != 0) return -1;
    // The outer braces make one list and the inner ones its single result, matching the one output
    // name demanded above.
    return save_output(output, kv, {{line}});
}

}  // namespace qal_lunvek
