/*
 * Hands the base stage its name and five keys; all the classifying work is inherited from
 * CanvasClassifierStage.
 */
#include "abilities/quality/quality_ability.h"

namespace qal_lunvek {

const char* const kQualityAbilityName = "quality";
const char* const kQualityAbilityClassName = "QualityAbility";

QualityAbility::QualityAbility()
    : CanvasClassifierStage(kQualityAbilityName, {"vertical_quality_tag", "_vertical_quality", "quality_resize_img", "quality_cls_id", "quality_score"}) {}

}  // namespace qal_lunvek
