#pragma once

#include "core/predictor/i_predictor.h"

namespace qal_lunvek {

class PredictorFactory {
public:
    // A new runtime-backed predictor; the caller owns it and deletes it through IPredictor.
    static IPredictor* create_predictor();
};

}  // namespace qal_lunvek
