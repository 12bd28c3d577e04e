/*
 * Picks the detector box with the best score, limited to the wanted class unless a separate
 * classifier is switched on or no class is asked for.
 */
#include "abilities/maindetect/main_object_selection.h"

#include <iostream>

namespace qal_lunvek {

int select_main_object(const std::vector<tesk::OcrResult>& boxes, bool main_classify_tag, int query_card_type) {
    int chosen = -1;
    float best = -1.0f;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const tesk::OcrResult& box = boxes[i];
        std::cout << "key: " << box.det_id << std::endl;
        std::cout << "coord: ";
        for (size_t k = 0; k < box.coords.size(); ++k) std::cout << (k ? " " : "") << box.coords[k];
        std::cout << std::endl;
        const bool eligible = main_classify_tag || query_card_type == -1 || box.det_id == query_card_type;
        // The strict comparison keeps the earlier box on a tie: scores 0.7, 0.9 and 0.9 give index
        // 1. A NaN score never wins.
        if (eligible && box.score > best) {
            best = box.score;
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

}  // namespace qal_lunvek
