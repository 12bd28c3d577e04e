#pragma once

// The copy-work-write frame that most rules share: the record's fields are copied into working
// lists, the rule changes the copies, and the non-empty lists are written back.

#include <iostream>
#include <string>
#include <vector>

#include "abilities/postprocess/kv_field_access.h"
#include "core/packet/packet_data.h"

namespace qal_lunvek {

// The record being built, null when the packet holds none.
inline general_vertical_kv_ret* record_of(PacketData& packet) {
    return packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr);
}

// Whether a failed save_output is also reported by a "-1" line on standard output.
enum class SaveFailureLine { kSilent, kPrintMinusOne };

// 0 at once when `packet` holds no "kv_results". Loads `input` with load_input; -1 when that
// fails or loads no list. Then `work(lists)`: a non-zero result ends the rule with -1 and nothing
// written. Finally save_output to `output`: -1 when it fails (count mismatch; with
// kPrintMinusOne after a "-1" line), else 0.
template <typename Work>
int run_on_field_copies(const std::vector<std::string>& input, const std::vector<std::string>& output,
                        PacketData& packet, Work work, SaveFailureLine failure_line = SaveFailureLine::kSilent) {
    if (!packet.has_element("kv_results")) return 0;
    general_vertical_kv_ret* kv = record_of(packet);
    ocr_result_lists lists;
    if (load_input(input, kv, lists) != 0 || lists.empty()) return -1;
    if (work(lists) != 0) return -1;
    if (save_output(output, kv, lists) == 0) return 0;
    if (failure_line == SaveFailureLine::kPrintMinusOne) std::cout << "-1" << std::endl;
    return -1;
}

}  // namespace qal_lunvek
