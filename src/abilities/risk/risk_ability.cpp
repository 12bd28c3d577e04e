/*
 * Configures an inherited canvas classifier with this stage's name and five keys, adding no
 * processing of its own.
 */
#include "abilities/risk/risk_ability.h"

namespace qal_lunvek {

const char* const kRiskAbilityName = "risk";
const char* const kRiskAbilityClassName = "RiskAbility";

RiskAbility::RiskAbility()
    : CanvasClassifierStage(kRiskAbilityName, {"vertical_risk_detect_tag", "_vertical_risk_detect", "risk_resize_img", "risk_cls_id", "risk_score"}) {}

}  // namespace qal_lunvek
