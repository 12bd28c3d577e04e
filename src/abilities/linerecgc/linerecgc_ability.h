#pragma once

#include "core/abstract_ability/abstract_ability.h"

namespace qal_lunvek {

extern const char* const kLinerecgcAbilityName;

// The slot of the third line recogniser: loads its model when its parameter entry exists and
// recognises nothing. Its steps read and write no packet element.
class LinerecgcAbility : public AbstractAbility {
public:
    LinerecgcAbility();
    ~LinerecgcAbility() override = default;

    // 0 without the "ipt_map" entry P + "_vertical_line_recg_D" (nothing loaded, unless an
    // earlier init found it); otherwise the base init's status. -1101 for an unreadable JSON.
    QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params) override;
    // Always 0.
    QALStatus pre_process(const PacketData& in, PacketData& work) override;
    QALStatus process(PacketData& work) override;
    QALStatus post_process(const PacketData& work, PacketData& out) override;

    int is_enabled() const { return enabled; }

private:
    int enabled = 0;
};

}  // namespace qal_lunvek
