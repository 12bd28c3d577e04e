#include "abilities/qrcode/qrcode_ability.h"

#include "core/abstract_ability/stage_init.h"

namespace qal_lunvek {

const char* const kQrcodeAbilityName = "qrcode";
const char* const kQrcodeAbilityClassName = "QrcodeAbility";

QrcodeAbility::QrcodeAbility() : AbstractAbility(kQrcodeAbilityName) {}

QALStatus QrcodeAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    StageInitSpec spec;
    spec.switch_key = "vertical_qrcode_recg_tag";
    spec.entry_suffix = nullptr;
    StageInitResult stage;
    QALStatus status = begin_stage_init(name, dir, params, spec, config, stage);
    enabled = stage.enabled;
    if (status != QAL_OK || !enabled) return status;
    return QAL_OK;
}

QALStatus QrcodeAbility::pre_process(const PacketData&, PacketData&) { return QAL_OK; }

QALStatus QrcodeAbility::process(PacketData&) { return QAL_OK; }

QALStatus QrcodeAbility::post_process(const PacketData&, PacketData&) { return QAL_OK; }

}  // namespace qal_lunvek
