// "single_norm_invoice_num", "single_norm_invoice_code", "single_norm_check_code" and
// "single_norm_id": every result's text of each input field is cleaned by the field's number
// kernel and the lists are written to the output fields, one per input.

#include "abilities/postprocess/field_kernels/number_kernels.h"
#include "abilities/postprocess/kv_field_access.h"
#include "abilities/postprocess/postprocess_ability.h"

namespace qal_lunvek {

namespace {

using text_kernel = std::string (*)(std::string);

int apply_text_kernel(const std::vector<std::string>& input, const std::vector<std::string>& output,
                      PacketData& packet, text_kernel kernel) {
    if (!packet.has_element("kv_results")) return 0;
    general_vertical_kv_ret* kv = packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr);
    ocr_result_lists lists;
    if (load_input(input, kv, lists) != 0 || lists.empty()) return -1;
    for (auto& list : lists)
        for (auto& result : list) result.text = kernel(result.text);
    return save_output(output, kv, lists) == 0 ? 0 : -1;
}

}  // namespace

int PostprocessAbility::single_norm_invoice_num(const std::vector<std::string>& input,
                                                const std::vector<std::string>& output, PacketData& packet,
                                                const std::vector<std::string>&) {
    return apply_text_kernel(input, output, packet, norm_invoice_num_kernel);
}

int PostprocessAbility::single_norm_invoice_code(const std::vector<std::string>& input,
                                                 const std::vector<std::string>& output, PacketData& packet,
                                                 const std::vector<std::string>&) {
    return apply_text_kernel(input, output, packet, norm_invoice_code_kernel);
}

int PostprocessAbility::single_norm_check_code(const std::vector<std::string>& input,
                                               const std::vector<std::string>& output, PacketData& packet,
                                               const std::vector<std::string>&) {
    return apply_text_kernel(input, output, packet, norm_check_code_kernel);
}

int PostprocessAbility::single_norm_id(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                       PacketData& packet, const std::vector<std::string>&) {
    return apply_text_kernel(input, output, packet, norm_id_kernel);
}

}  // namespace qal_lunvek
