// "single_norm_invoice_num", "single_norm_invoice_code", "single_norm_check_code" and
// "single_norm_id": every result's text of each input field is cleaned by the field's number
// kernel and the lists are written to the output fields, one per input.

#include "abilities/postprocess/field_kernels/number_kernels.h"
#include "abilities/postprocess/kv_field_access.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "abilities/postprocess/rule_frame.h"

namespace qal_lunvek {

namespace {

using text_kernel = std::string (*)(std::string);

// The rules below differ only in the function pointer they pass, so a new text-only rule needs a
// kernel that takes and returns a std::string and a one-line method. The frame's status is
// returned as it comes.
int apply_text_kernel(const std::vector<std::string>& input, const std::vector<std::string>& output,
                      PacketData& packet, text_kernel kernel) {
    // The pointer is captured by value, so the callback depends on no local of this function.
    return run_on_field_copies(input, output, packet, [kernel](ocr_result_lists& lists) {
        // Results are visited by reference and only the text is assigned, so score, box and the
        // other members keep their values. The number of results stays the same too: a text the
        // kernel reduces to nothing remains in its list.
        for (auto& list : lists)
            for (auto& result : list) result.text = kernel(result.text);
        // The kernels return a string and no status, so this callback has no failure to report.
        return 0;
    });
}

}  // namespace

// The option keys are left unnamed because the kernel takes nothing but the text.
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
