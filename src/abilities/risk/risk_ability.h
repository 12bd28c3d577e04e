#pragma once

#include "abilities/classify_public/canvas_classifier_stage.h"

namespace qal_lunvek {

extern const char* const kRiskAbilityName;

// The "risk" stage: classifies the upright object and publishes "risk_cls_id" and "risk_score"
// when its switch "vertical_risk_detect_tag" is on.
class RiskAbility : public CanvasClassifierStage {
public:
    RiskAbility();
    ~RiskAbility() override = default;
};

}  // namespace qal_lunvek
