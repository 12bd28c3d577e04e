/*
 * Turns the two outputs of the plate network into text and beliefs, then rejects a reading that
 * holds a weak step. decode_plate_outputs walks the ids and the cumulative scores in step, and its
 * beliefs are meant to be handed to apply_plate_belief_rule together with the text. Neither
 * function keeps state between calls, so results depend on the arguments alone.
 */
#include "abilities/linerecgb/plate_decode.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "core/predictor/float_output.h"

namespace qal_lunvek {

namespace {

// The id of one step: truncated toward zero; false for a value with no int id.
bool step_id(float value, int& id) {
    // Converting a float outside the int range is undefined, so the range is tested first. INT_MAX
    // rounds up to 2147483648 as a float, which is why equality is refused as well.
    if (!std::isfinite(value) || value <= static_cast<float>(INT_MIN) || value >= static_cast<float>(INT_MAX))
        return false;
    id = static_cast<int>(value);
    return true;
}

}  // namespace

bool decode_plate_outputs(const Tensor& ids, const Tensor& scores, const std::map<int, std::string>& table,
                          std::string& text, std::vector<float>& beliefs) {
    text.clear();
    beliefs.clear();
    if (ids.shape.size() < 2 || ids.shape[0] < 0 || ids.shape[0] > INT_MAX) return false;
    const int steps = static_cast<int>(ids.shape[0]);
    std::cout << steps << " " << static_cast<int64_t>(steps) * ids.shape[1] << std::endl;
    // No decoding steps is an empty reading: neither output holds anything to read.
    const float* id_values = steps == 0 ? nullptr : float_output_data(ids, steps);
    const float* score_values = steps == 0 ? nullptr : float_output_data(scores, steps);
    if (steps > 0 && (id_values == nullptr || score_values == nullptr)) return false;

    for (int i = 0; i < steps; ++i) {
        int id = -1;
        const bool known = step_id(id_values[i], id);
        // Blank and boundary ids; a negative id is not one of them.
        if (known && id >= 0 && id <= 2) continue;
        if (known) {
            auto entry = table.find(id);
            if (entry != table.end()) text += entry->second;
        }
        // The scores are running sums of logs, so the difference from the preceding step is this
        // step's own log score. With -0.1 followed by -0.3 the belief is e^(-0.2), about 0.82. The
        // preceding step counts even when its id was skipped.
        const float delta = i == 0 ? score_values[0] : score_values[i] - score_values[i - 1];
        // A step without table text still adds its belief, so beliefs can outnumber the pieces of
        // text.
        beliefs.push_back(std::exp(delta));
    }
    std::printf("plate number is [%s]\n", text.c_str());
    std::fflush(stdout);
    return true;
}

void apply_plate_belief_rule(std::string& text, const std::vector<float>& beliefs, float threshold) {
    // Starts at 1, so the belief at position 0 is never tested.
    for (size_t i = 1; i < beliefs.size(); ++i) {
        if (!(beliefs[i] < threshold)) continue;
        std::printf("plate number is filtered[%s], belief is [%f]\n", text.c_str(), static_cast<double>(beliefs[i]));
        std::fflush(stdout);
        text = "-1";
        std::cout << text << " " << beliefs[i] << " " << threshold << std::endl;
        break;
    }
    std::printf("after belief_ruler, plate number is [%s]\n", text.c_str());
    std::fflush(stdout);
}

}  // namespace qal_lunvek
