#pragma once

#include "core/abstract_ability/abstract_ability.h"

namespace qal_lunvek {

extern const char* const kPostprocessAbilityName;

// The last stage: turns the recognisers' results into the final key/value record.
class PostprocessAbility : public AbstractAbility {
public:
    PostprocessAbility();
    ~PostprocessAbility() override = default;

    QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params) override;
    QALStatus pre_process(const PacketData& in, PacketData& work) override;
    QALStatus process(PacketData& work) override;
    // Stores a one-record list under "ZazavezazResponsePlate".
    QALStatus post_process(const PacketData& work, PacketData& out) override;
};

}  // namespace qal_lunvek
