/*
 * Holds a predictor's settings: power mode and thread count are fixed at construction, model bytes
 * stored afterwards.
 */
#include "briscalite/brisca_api.h"

namespace brisca {
namespace lite_api_qalocr {

MobileConfig::MobileConfig(PowerMode mode, int threads) : power_mode_(mode), threads_(threads) {}

void MobileConfig::set_model_from_buffer(const std::string& model) { model_ = model; }

}  // namespace lite_api_qalocr
}  // namespace brisca
