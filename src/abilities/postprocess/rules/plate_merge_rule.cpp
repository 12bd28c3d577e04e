// "single_plate_merge": de-duplicates plate readings. Readings under seven code points are
// dropped; of two readings within two edits the more confident stays (mean character probability
// within one field class, mean times detection score across classes; ties keep the earlier one).

#include <algorithm>
#include <iostream>
#include <limits>

#include "abilities/postprocess/kv_field_access.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "core/utils/str_helper.h"
#include "core/utils/utf8_codec.h"

namespace qal_lunvek {

namespace {

constexpr size_t kMinPlateCodePoints = 7;
constexpr int kMaxPlateEdits = 2;

struct plate_candidate {
    std::wstring wide;
    double mean = 0.0;  // NaN without probabilities: it then loses every comparison
};

double mean_probability(const std::vector<float>& probs) {
    if (probs.empty()) return std::numeric_limits<double>::quiet_NaN();
    double sum = 0.0;
    for (float p : probs) sum += p;
    return sum / static_cast<double>(probs.size());
}

bool too_short(const tesk::OcrResult& result, const plate_candidate& candidate) {
    return result.text.empty() || candidate.wide.size() < kMinPlateCodePoints;
}

}  // namespace

int PostprocessAbility::single_plate_merge(const std::vector<std::string>& input,
                                           const std::vector<std::string>& output, PacketData& packet,
                                           const std::vector<std::string>&) {
    if (!packet.has_element("kv_results")) return 0;
    general_vertical_kv_ret* kv = packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr);

    ocr_result_lists lists;
    if (load_input(input, kv, lists) != 0 || lists.empty()) return -1;
    if (output.size() != 1) {
        std::cout << "output size" << output.size() << " is unvalid" << std::endl;
        return -1;
    }

    std::vector<tesk::OcrResult> results;
    for (const auto& list : lists) results.insert(results.end(), list.begin(), list.end());
    std::cout << "merge done" << std::endl;

    // Every text is decoded before anything changes, so a reading that is not valid UTF-8 fails
    // the rule with the record untouched.
    std::vector<plate_candidate> candidates(results.size());
    for (size_t k = 0; k < results.size(); ++k) {
        if (!try_utf8_to_wide(results[k].text, candidates[k].wide)) {
            std::cout << "single_plate_merge: reading " << k << " is not valid UTF-8" << std::endl;
            return -1;
        }
        candidates[k].mean = mean_probability(results[k].char_probs);
        std::cout << candidates[k].wide.size() << " " << candidates[k].mean << " " << results[k].score << " "
                  << results[k].det_id << " " << k << std::endl;
    }

    std::vector<bool> dropped(results.size(), false);
    const size_t n = results.size();
    for (size_t i = 0; i < n; ++i) {
        if (dropped[i]) continue;
        if (too_short(results[i], candidates[i])) {
            dropped[i] = true;
            continue;
        }
        const double m_i = candidates[i].mean;
        const double p_i = m_i * results[i].score;
        for (size_t j = i + 1; j < n; ++j) {
            if (dropped[j]) continue;
            if (too_short(results[j], candidates[j])) {
                dropped[j] = true;
                continue;
            }
            const int distance = edit_distance_w(candidates[i].wide, candidates[j].wide);
            std::cout << "edit distance " << distance << std::endl;
            if (distance > kMaxPlateEdits) continue;
            const double m_j = candidates[j].mean;
            const double p_j = m_j * results[j].score;
            const bool same_class = results[i].det_id == results[j].det_id;
            if (!same_class) std::cout << "single double merge " << p_i << " " << p_j << std::endl;
            // A NaN on either side makes this false, so the earlier reading goes.
            const bool i_wins = same_class ? m_i >= m_j : p_i >= p_j;
            if (i_wins) {
                dropped[j] = true;
            } else {
                dropped[i] = true;
                break;
            }
        }
    }

    ocr_result_lists kept(1);
    for (size_t k = 0; k < n; ++k)
        if (!dropped[k]) kept[0].push_back(results[k]);
    if (kept[0].empty()) kept[0].emplace_back();
    return save_output(output, kv, kept) == 0 ? 0 : -1;
}

}  // namespace qal_lunvek
