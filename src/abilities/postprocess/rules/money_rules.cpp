// Money rules: amounts in figures, in capital numerals or either, conversion between the two, and
// the reconciliation of an invoice's amount in figures with its amount in capitals. The kernels do
// the work on each text; the rules select the results, pass the style and write the texts back.

#include <iostream>

#include "abilities/postprocess/field_kernels/money_capitals.h"
#include "abilities/postprocess/field_kernels/money_figures.h"
#include "abilities/postprocess/field_kernels/money_reconcile.h"
#include "abilities/postprocess/general_vert_conf.h"
#include "abilities/postprocess/kv_field_access.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "abilities/postprocess/rule_frame.h"

namespace qal_lunvek {

namespace {

// The style of the step: its first option key's literal, "NORM_POINT" without a key.
std::string money_mode(const PacketData& packet, const std::vector<std::string>& conf_key) {
    if (conf_key.empty()) return kMoneyNormPoint;
    const general_vert_conf_map options = packet.get_element<general_vert_conf_map>("conf_content", {});
    const std::string mode = load_str_conf(conf_key[0], options);
    std::cout << "conf_key: " << conf_key[0] << "; value: " << mode << std::endl;
    return mode;
}

// Replaces the text of every result by `text_of(result)`, which may also lower its score.
template <typename TextOf>
int rewrite_texts(ocr_result_lists& lists, TextOf text_of) {
    for (auto& list : lists)
        for (tesk::OcrResult& result : list) result.text = text_of(result);
    return 0;
}

}  // namespace

// The style is read once the inputs have loaded.
int PostprocessAbility::single_norm_small_money(const std::vector<std::string>& input,
                                                const std::vector<std::string>& output, PacketData& packet,
                                                const std::vector<std::string>& conf_key) {
    return run_on_field_copies(
        input, output, packet,
        [&](ocr_result_lists& lists) {
            const std::string mode = money_mode(packet, conf_key);
            return rewrite_texts(lists, [&](tesk::OcrResult& r) { return norm_small_money_kernel(r, mode); });
        },
        SaveFailureLine::kPrintMinusOne);
}

int PostprocessAbility::single_norm_mix_money(const std::vector<std::string>& input,
                                              const std::vector<std::string>& output, PacketData& packet,
                                              const std::vector<std::string>& conf_key) {
    return run_on_field_copies(input, output, packet, [&](ocr_result_lists& lists) {
        const std::string mode = money_mode(packet, conf_key);
        return rewrite_texts(lists, [&](tesk::OcrResult& r) { return norm_mix_money_kernel(r, mode); });
    });
}

int PostprocessAbility::single_money_big_to_small(const std::vector<std::string>& input,
                                                  const std::vector<std::string>& output, PacketData& packet,
                                                  const std::vector<std::string>&) {
    return run_on_field_copies(input, output, packet, [](ocr_result_lists& lists) {
        return rewrite_texts(lists,
                             [](tesk::OcrResult& r) { return convert_big2small_money(r.text, kMoneyNormPoint); });
    });
}

int PostprocessAbility::single_money_small_to_big(const std::vector<std::string>& input,
                                                  const std::vector<std::string>& output, PacketData& packet,
                                                  const std::vector<std::string>&) {
    return run_on_field_copies(input, output, packet, [](ocr_result_lists& lists) {
        return rewrite_texts(lists, [](tesk::OcrResult& r) { return convert_small2big_money(r.text); });
    });
}

int PostprocessAbility::relation_money_check(const std::vector<std::string>& input,
                                             const std::vector<std::string>& output, PacketData& packet,
                                             const std::vector<std::string>&) {
    if (!packet.has_element("kv_results")) return 0;
    general_vertical_kv_ret* kv = record_of(packet);
    if (input.size() != 2 || output.size() != 2) return -1;
    ocr_result_lists lists;
    if (load_input(input, kv, lists) != 0 || lists.size() != 2 || lists[0].empty() || lists[1].empty()) return -1;

    // Only the first result of each side meets; further results are not carried over.
    tesk::OcrResult figures = lists[0][0];
    tesk::OcrResult capitals = lists[1][0];
    money_check_kernel(figures, capitals);
    const ocr_result_lists checked = {{figures}, {capitals}};
    if (save_output(output, kv, checked) != 0) {
        std::cout << "-1" << std::endl;
        return -1;
    }
    return 0;
}

}  // namespace qal_lunvek
