/*
 * Creates the predictor behind the IPredictor interface; init_from_buffer must succeed before it
 * can be fed or run.
 */
#include "core/predictor/predictor_factory.h"

#include "core/logger/tav_logger.h"
#include "core/predictor/briscalite/briscalite_predictor.h"

namespace qal_lunvek {

IPredictor* PredictorFactory::create_predictor() {
    TAV_DEBUG("Using BriscalitePredictor");
    return new BriscaliteIPredictor();
}

}  // namespace qal_lunvek
