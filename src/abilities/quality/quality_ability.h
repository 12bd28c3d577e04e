#pragma once

#include "abilities/classify_public/canvas_classifier_stage.h"

namespace qal_lunvek {

extern const char* const kQualityAbilityName;

// The "quality" stage: classifies the upright object and publishes "quality_cls_id" and "quality_score"
// when its switch "vertical_quality_tag" is on.
class QualityAbility : public CanvasClassifierStage {
public:
    QualityAbility();
    ~QualityAbility() override = default;
};

}  // namespace qal_lunvek
