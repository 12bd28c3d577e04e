#pragma once

#include "core/abstract_ability/abstract_ability.h"

namespace qal_lunvek {

extern const char* const kHeadAbilityName;

// A placeholder stage: when switched on it loads its model, and its steps do nothing.
class HeadAbility : public AbstractAbility {
public:
    HeadAbility();
    ~HeadAbility() override = default;

    // 0 when off ("vertical_head_detect_tag close!"); otherwise the base init's status.
    QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params) override;
    // Always 0; no packet element is read or written.
    QALStatus pre_process(const PacketData& in, PacketData& work) override;
    QALStatus process(PacketData& work) override;
    QALStatus post_process(const PacketData& work, PacketData& out) override;

    bool is_enabled() const { return enabled; }

private:
    bool enabled = false;
};

}  // namespace qal_lunvek
