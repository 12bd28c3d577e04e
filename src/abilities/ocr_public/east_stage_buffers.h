#pragma once

// What a dense quadrilateral detector stage keeps between requests so that a request of an
// unchanged size allocates none of its large buffers: the resize scratch, the network input
// (which the runtime reads in place) and the fetched outputs. Owned by one stage, used by the
// one thread that runs it.

#include <opencv2/core.hpp>

#include <string>
#include <vector>

#include "abilities/ocr_public/east_decode.h"
#include "abilities/ocr_public/east_detector_config.h"
#include "core/packet/packet_data.h"
#include "core/predictor/tensor.h"
#include "interface/qal_status.h"

namespace qal_lunvek {

class IPredictor;

class EastStageBuffers {
public:
    // The input and output keys of the stage's work packet ("<stage>_input", "<stage>_scale").
    explicit EastStageBuffers(const std::string& stage);

    // pre_process: builds the network input of `image` (east_input_preprocess, normalised by
    // `config`'s means and, with `divide_by_std`, deviations) and stores it and the scale in
    // `work`. Returns that function's status; nothing is stored on failure.
    QALStatus prepare(const cv::Mat& image, const EastDetectorConfig& config, bool divide_by_std, PacketData& work);

    // process: runs the input stored by prepare and stores "output0_data" and "output1_data".
    // Returns QAL_IMAGE_TOO_SMALL when `work` holds no input, else run_network_step's status.
    QALStatus run(const std::string& ability, IPredictor* predictor, PacketData& work);

    // post_process: the scale and the canvas size (rows, cols) of the stored input; 0 each when
    // `work` holds none.
    float scale(const PacketData& work) const;
    cv::Size canvas_size(const PacketData& work) const;

    // post_process: the candidate lists decoding the outputs reuses.
    EastDecodeScratch& decode_scratch() { return scratch; }

private:
    std::string input_key;
    std::string scale_key;
    cv::Mat grey_bgr;
    cv::Mat resized;
    Tensor input{0};
    std::vector<Tensor> outputs{Tensor(0), Tensor(1)};
    EastDecodeScratch scratch;
};

}  // namespace qal_lunvek
