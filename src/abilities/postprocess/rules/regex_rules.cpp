// Rules that search, test and rewrite a field's texts with a regular expression from a rule
// option. A pattern that does not compile or a search that hits a limit fails the rule: -1 with a
// line naming the pattern, and the record as it was.

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "abilities/postprocess/field_kernels/regex_kernels.h"
#include "abilities/postprocess/general_vert_conf.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "abilities/postprocess/rule_frame.h"

namespace qal_lunvek {

namespace {

general_vert_conf_map options_of(PacketData& packet) {
    return packet.get_element<general_vert_conf_map>("conf_content", {});
}

// Rewrites every text of every list with `kernel`; -1 (lists to be dropped) on a kernel error.
template <typename Kernel>
int rewrite_texts(ocr_result_lists& lists, Kernel kernel) {
    try {
        for (auto& list : lists) {
            for (tesk::OcrResult& r : list) {
                std::cout << "text: " << r.text;
                r.text = kernel(r.text);
                std::cout << " -> " << r.text << std::endl;
            }
        }
    } catch (const RegexKernelError& e) {
        std::cout << e.what() << ", record unchanged" << std::endl;
        return -1;
    } catch (const std::range_error& e) {
        std::cout << "text or pattern is not valid UTF-8 (" << e.what() << "), record unchanged" << std::endl;
        return -1;
    }
    return 0;
}

// The first pattern that load_re_conf collects for `conf_key`; false when it collects none.
bool first_pattern(PacketData& packet, const std::vector<std::string>& conf_key, std::string& pattern) {
    std::vector<std::string> patterns;
    if (load_re_conf(conf_key, options_of(packet), patterns) != 0 || patterns.empty()) return false;
    pattern = patterns.front();
    std::cout << "re_str: " << pattern << std::endl;
    return true;
}

// Every text through kernel(text, the first pattern load_re_conf collects); -1 without one.
template <typename Kernel>
int with_first_pattern(const std::vector<std::string>& input, const std::vector<std::string>& output,
                       PacketData& packet, const std::vector<std::string>& conf_key, Kernel kernel) {
    return run_on_field_copies(input, output, packet, [&](ocr_result_lists& lists) {
        std::string pattern;
        if (!first_pattern(packet, conf_key, pattern)) return -1;
        return rewrite_texts(lists, [&](const std::string& text) { return kernel(text, pattern); });
    });
}

}  // namespace

int PostprocessAbility::single_re_search(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                         PacketData& packet, const std::vector<std::string>& conf_key) {
    return with_first_pattern(input, output, packet, conf_key, re_search_kernel);
}

int PostprocessAbility::single_re_check(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                        PacketData& packet, const std::vector<std::string>& conf_key) {
    return with_first_pattern(input, output, packet, conf_key, re_check_kernel);
}

int PostprocessAbility::single_re_replace(const std::vector<std::string>& input,
                                          const std::vector<std::string>& output, PacketData& packet,
                                          const std::vector<std::string>& conf_key) {
    return run_on_field_copies(input, output, packet, [&](ocr_result_lists& lists) {
        general_re_replace_set set;
        if (conf_key.empty() || load_re_replace_conf(conf_key[0], options_of(packet), set) != 0) return -1;
        return rewrite_texts(lists, [&](const std::string& text) { return re_replace_kernel(text, set); });
    });
}

int PostprocessAbility::single_condition_replace(const std::vector<std::string>& input,
                                                 const std::vector<std::string>& output, PacketData& packet,
                                                 const std::vector<std::string>& conf_key) {
    return run_on_field_copies(input, output, packet, [&](ocr_result_lists& lists) {
        std::vector<general_re_replace_set> sets;
        if (conf_key.empty() || load_re_replace_conf_vec(conf_key[0], options_of(packet), sets) != 0) return -1;
        return rewrite_texts(lists, [&](std::string text) {
            for (const general_re_replace_set& set : sets) text = condition_replace_kernel(text, set);
            return text;
        });
    });
}

}  // namespace qal_lunvek
