#pragma once

#include "core/abstract_ability/abstract_ability.h"

namespace qal_lunvek {

extern const char* const kQrcodeAbilityName;

// The "qrcode" stage of the plate pipeline.
class QrcodeAbility : public AbstractAbility {
public:
    QrcodeAbility();
    ~QrcodeAbility() override = default;

    QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params) override;
    QALStatus pre_process(const PacketData& in, PacketData& work) override;
    QALStatus process(PacketData& work) override;
    QALStatus post_process(const PacketData& work, PacketData& out) override;

    bool is_enabled() const { return enabled; }

private:
    bool enabled = false;
};

}  // namespace qal_lunvek
