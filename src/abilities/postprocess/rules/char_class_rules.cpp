// Rules that clean a field's text character by character: only digits or Chinese characters (in
// place), case changes and letters-and-digits (copied to the outputs), vehicle identification
// numbers and fixed-length cuts (copy, work, write back).

#include <iostream>
#include <stdexcept>

#include "abilities/postprocess/field_kernels/char_class_kernels.h"
#include "abilities/postprocess/general_vert_conf.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "abilities/postprocess/rule_frame.h"
#include "abilities/postprocess/rules/in_place_texts.h"
#include "core/utils/str_helper.h"

namespace qal_lunvek {

namespace {

// For each input i that holds results: a copy of its list with every text transformed replaces
// the field named by output i (created when absent); without an output i the copy is dropped.
template <typename Transform>
int copy_to_outputs(const std::vector<std::string>& input, const std::vector<std::string>& output,
                    PacketData& packet, Transform transform) {
    if (!packet.has_element("kv_results")) return 0;
    general_vertical_kv_ret* kv = record_of(packet);
    // A null record is treated like an absent one: nothing to do, and no error.
    if (kv == nullptr) return 0;
    for (size_t i = 0; i < input.size(); ++i) {
        // Looked up with find, since operator[] would create an empty field for a missing input
        // name. The lookup is repeated each round because the write below may insert into the map.
        const auto field = kv->fields.find(input[i]);
        if (field == kv->fields.end()) {
            print_missing_field(input[i]);
            continue;
        }
        if (field->second.empty()) {
            print_empty_field(input[i]);
            continue;
        }
        // The transform runs on a copy, so the input field keeps its texts unless an output names
        // that same field.
        std::vector<tesk::OcrResult> copies = field->second;
        for (tesk::OcrResult& r : copies) {
            std::cout << "text: " << r.text;
            r.text = transform(r.text);
            std::cout << " -> " << r.text << std::endl;
        }
        // The write takes effect before the next input is read. With inputs {A, B} and outputs {B,
        // C}, field B is first replaced by the transformed A, and C is then made from that new B.
        // The order of the names in the step therefore matters.
        if (i < output.size()) kv->fields[output[i]] = std::move(copies);
    }
    return 0;
}

// Takes the text by value because the helper changes its argument in place; the caller's string
// stays as it was.
std::string lowered(std::string text) {
    ascii_lower_in_place(text);
    return text;
}

std::string uppered(std::string text) {
    ascii_upper_in_place(text);
    return text;
}

}  // namespace

// The output names are ignored: the new texts go back into the input fields. A missing or empty
// field is skipped and the remaining names are still worked on.
int PostprocessAbility::single_only_digit(const std::vector<std::string>& input, const std::vector<std::string>&,
                                          PacketData& packet, const std::vector<std::string>&) {
    if (!packet.has_element("kv_results")) return 0;
    return rewrite_texts_in_place(input, record_of(packet), MissingFieldPolicy::kSkipField, false, parse_digit);
}

int PostprocessAbility::single_only_chinese(const std::vector<std::string>& input, const std::vector<std::string>&,
                                            PacketData& packet, const std::vector<std::string>&) {
    if (!packet.has_element("kv_results")) return 0;
    // The text is widened before filtering so that the filter sees characters and not UTF-8 bytes.
    // A std::range_error thrown here is caught by rewrite_texts_in_place, which then returns -1
    // without having changed a single text.
    return rewrite_texts_in_place(input, record_of(packet), MissingFieldPolicy::kSkipField, false,
                                  [](const std::string& text) { return parse_chinese(str2wstr(text)); });
}

// Results go to the output fields by position, so input i without an output i has no effect on the
// record.
int PostprocessAbility::single_to_lower_alphabet(const std::vector<std::string>& input,
                                                 const std::vector<std::string>& output, PacketData& packet,
                                                 const std::vector<std::string>&) {
    return copy_to_outputs(input, output, packet, lowered);
}

int PostprocessAbility::single_to_upper_alphabet(const std::vector<std::string>& input,
                                                 const std::vector<std::string>& output, PacketData& packet,
                                                 const std::vector<std::string>&) {
    return copy_to_outputs(input, output, packet, uppered);
}

// The filter runs first and the case change second, so uppered only handles what parse_alphabet
// returned. Unlike single_to_upper_alphabet, which changes the case of the whole text, this rule
// passes it through a filter.
int PostprocessAbility::single_upper_alphabet(const std::vector<std::string>& input,
                                              const std::vector<std::string>& output, PacketData& packet,
                                              const std::vector<std::string>&) {
    return copy_to_outputs(input, output, packet,
                           [](const std::string& text) { return uppered(parse_alphabet(text)); });
}

// Same order of work as single_upper_alphabet, with a filter that lets digits through as well.
int PostprocessAbility::single_upper_alphabet_digit(const std::vector<std::string>& input,
                                                    const std::vector<std::string>& output, PacketData& packet,
                                                    const std::vector<std::string>&) {
    return copy_to_outputs(input, output, packet,
                           [](const std::string& text) { return uppered(parse_alphabet_digit(text)); });
}

// The work step returns 0 for every text, so a result of -1 can come only from loading the inputs
// or saving the outputs.
int PostprocessAbility::single_norm_vin(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                        PacketData& packet, const std::vector<std::string>&) {
    return run_on_field_copies(input, output, packet, [](ocr_result_lists& lists) {
        for (auto& list : lists)
            for (tesk::OcrResult& r : list) r.text = norm_vin_kernel(r.text);
        return 0;
    });
}

// Cuts every loaded text by one shared length list. The option is read inside the work step, so a
// packet without "kv_results" returns 0 before any option is looked up.
int PostprocessAbility::single_get_fix_len_substr(const std::vector<std::string>& input,
                                                  const std::vector<std::string>& output, PacketData& packet,
                                                  const std::vector<std::string>& conf_key) {
    if (input.empty()) std::cout << "input size " << input.size() << " is unvalid" << std::endl;
    return run_on_field_copies(input, output, packet, [&](ocr_result_lists& lists) {
        // The lengths stay text all the way, and get_fix_len_substr does the parsing. This default
        // applies only when the step lists no option key; a listed key replaces it with whatever
        // load_str_conf returns.
        std::string lengths = "-1";
        if (!conf_key.empty()) {
            lengths = load_str_conf(conf_key[0], packet.get_element<general_vert_conf_map>("conf_content", {}));
            std::cout << "conf_key: " << conf_key[0] << "; value: " << lengths << std::endl;
        }
        // A throw half way leaves some of the working copies cut and others not. That does no harm
        // to the record, because the -1 below makes run_on_field_copies return before save_output.
        // Without this catch the exception would leave the rule.
        try {
            for (auto& list : lists)
                for (tesk::OcrResult& r : list) r.text = get_fix_len_substr(str2wstr(r.text), lengths);
        } catch (const std::range_error& e) {
            std::cout << "text or length list is not valid UTF-8 (" << e.what() << "), record unchanged" << std::endl;
            return -1;
        }
        return 0;
    });
}

}  // namespace qal_lunvek
