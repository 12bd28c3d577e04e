#pragma once

// Rules that change the texts of the record's fields in place compute every new text first and
// write them all at the end, so that a text that is not valid UTF-8 (or any other throw) met half
// way leaves the record exactly as it was.

#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "abilities/postprocess/kv_field_access.h"

namespace qal_lunvek {

// What a missing or empty field does to the walk over the input names.
enum class MissingFieldPolicy { kSkipField, kEndRule };

// For each name of `input` in order: a missing or empty field prints the shared message and is
// skipped or ends the walk by `policy`; otherwise every result of the field (only the first with
// `first_only`) gets the text `work(text)`. -1 with the record untouched when a text or a
// conversion is not valid UTF-8 (std::range_error from `work`); else 0. Null `kv`: 0.
template <typename Work>
int rewrite_texts_in_place(const std::vector<std::string>& input, general_vertical_kv_ret* kv,
                           MissingFieldPolicy policy, bool first_only, Work work) {
    if (kv == nullptr) return 0;
    // A field named twice is worked twice, the second time on the first pass's text.
    std::map<tesk::OcrResult*, std::string> staged;
    try {
        for (const std::string& name : input) {
            auto field = kv->fields.find(name);
            const bool missing = field == kv->fields.end();
            if (missing || field->second.empty()) {
                if (missing) print_missing_field(name);
                else print_empty_field(name);
                if (policy == MissingFieldPolicy::kEndRule) break;
                continue;
            }
            for (tesk::OcrResult& result : field->second) {
                auto earlier = staged.find(&result);
                if (earlier == staged.end()) staged.emplace(&result, work(result.text));
                else earlier->second = work(earlier->second);
                if (first_only) break;
            }
        }
    } catch (const std::range_error& e) {
        std::cout << "text is not valid UTF-8 (" << e.what() << "), record unchanged" << std::endl;
        return -1;
    }
    for (auto& change : staged) change.first->text = std::move(change.second);
    return 0;
}

}  // namespace qal_lunvek
