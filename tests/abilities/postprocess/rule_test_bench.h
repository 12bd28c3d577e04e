#pragma once

// A record in a run packet, with the stage whose rule table runs the rules by name, as the run
// does. Options are set as the parsed options of the current step.

#include <string>
#include <vector>

#include "abilities/postprocess/general_vert_conf.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "support/resource_dir.h"

namespace lunvek_test {

using Texts = std::vector<std::string>;
using qal_lunvek::tesk::OcrResult;

// The quadrilateral of an upright box.
inline std::vector<float> box(float x, float y, float w, float h) { return {x, y, x + w, y, x + w, y + h, x, y + h}; }

inline OcrResult item(const std::string& text, float score = 0.0f, std::vector<float> quad = {}) {
    OcrResult r(text);
    r.score = score;
    if (!quad.empty()) r.coords = std::move(quad);
    return r;
}

inline Texts texts_of(const std::vector<OcrResult>& results) {
    Texts texts;
    for (const auto& r : results) texts.push_back(r.text);
    return texts;
}

class RuleBench {
public:
    RuleBench() {
        ability.init(dir.path(), {});  // no step file: just the rule table
        packet.set_element<qal_lunvek::general_vertical_kv_ret*>("kv_results", &kv);
    }
    RuleBench(const RuleBench&) = delete;
    RuleBench& operator=(const RuleBench&) = delete;

    void literal(const std::string& key, const std::string& value) {
        options[key].str = value;
        packet.set_element("conf_content", options);
    }

    int run(const std::string& rule, const Texts& input, const Texts& output, const Texts& conf_key = {}) {
        qal_lunvek::postprocess_step_params params;
        params.input = input;
        params.output = output;
        params.conf_key = conf_key;
        return ability.run_rule(rule, params, packet);
    }

    // The texts of a field; {"<missing>"} when the record has none.
    Texts texts(const std::string& field) const {
        auto it = kv.fields.find(field);
        return it == kv.fields.end() ? Texts{"<missing>"} : texts_of(it->second);
    }

    ResourceDir dir;
    qal_lunvek::general_vertical_kv_ret kv;
    qal_lunvek::general_vert_conf_map options;
    qal_lunvek::PacketData packet;
    qal_lunvek::PostprocessAbility ability;
};

}  // namespace lunvek_test
