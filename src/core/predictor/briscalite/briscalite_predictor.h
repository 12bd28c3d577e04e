#pragma once

// The predictor over the BriscaLite inference runtime.

#include <memory>

#include "briscalite/brisca_api.h"
#include "core/predictor/i_predictor.h"

namespace qal_lunvek {

class BriscaliteIPredictor : public IPredictor {
public:
    BriscaliteIPredictor();
    ~BriscaliteIPredictor() override;

    // Besides the contract of IPredictor: "metallib" in the string options needs "resource"
    // (6 without it) and selects <resource>/<metallib> as the Metal library. Any earlier runtime
    // predictor is released first, so a failed call leaves none.
    int init_from_buffer(const std::vector<std::string>& buffers, int threads, int power_mode) override;
    int feed(const Tensor& tensor) override;
    int predict() override;
    int fetch(Tensor& tensor) override;
    // Returns 0.
    int uninit() override;

    // The runtime predictor, empty until init_from_buffer succeeds.
    const std::shared_ptr<brisca::lite_api_qalocr::BriscaPredictor>& get_runtime_predictor() const {
        return runtime_predictor;
    }

private:
    std::shared_ptr<brisca::lite_api_qalocr::BriscaPredictor> runtime_predictor;
};

}  // namespace qal_lunvek
