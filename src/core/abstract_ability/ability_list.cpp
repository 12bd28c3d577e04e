/*
 * Maps a stage name to a newly allocated stage object by comparing the name with literals in turn.
 * Only the constructor runs here; loading configuration or a model is left to a later init call on
 * the result.
 */
#include "core/abstract_ability/ability_list.h"

#include "abilities/direct/direct_ability.h"
#include "abilities/head/head_ability.h"
#include "abilities/linedetect/linedetect_ability.h"
#include "abilities/linerecga/linerecga_ability.h"
#include "abilities/linerecgb/linerecgb_ability.h"
#include "abilities/linerecgc/linerecgc_ability.h"
#include "abilities/mainclassify/mainclassify_ability.h"
#include "abilities/maindetect/maindetect_ability.h"
#include "abilities/platecolor/platecolor_ability.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "abilities/qrcode/qrcode_ability.h"
#include "abilities/quality/quality_ability.h"
#include "abilities/risk/risk_ability.h"

namespace qal_lunvek {

// The literals are separate from the stages' own name constants, so renaming a stage means
// changing both. A new stage needs its include and a line here; without that line its name falls
// through to null, as "Quality" with a capital does, so callers must test the result.
AbstractAbility* AbilityList::create_ability(const std::string& name) {
    if (name == "maindetect") return new MaindetectAbility();
    if (name == "mainclassify") return new MainclassifyAbility();
    if (name == "direct") return new DirectAbility();
    if (name == "quality") return new QualityAbility();
    if (name == "risk") return new RiskAbility();
    if (name == "head") return new HeadAbility();
    if (name == "linedetect") return new LinedetectAbility();
    if (name == "qrcode") return new QrcodeAbility();
    if (name == "platecolor") return new PlatecolorAbility();
    if (name == "linerecga") return new LinerecgaAbility();
    if (name == "linerecgb") return new LinerecgbAbility();
    if (name == "linerecgc") return new LinerecgcAbility();
    if (name == "postprocess") return new PostprocessAbility();
    return nullptr;
}

}  // namespace qal_lunvek
