#pragma once

// Decoding of a dense quadrilateral detector's two outputs, shared by the main-object and the
// text-field detectors:
//   score    {C, H, W}     score of class channel c at map cell (j, k)
//   geometry {1, 8, H, W}  anchor minus corner, x0 y0 .. x3 y3, in network-input pixels
// Every cell scoring at least the threshold becomes a quadrilateral in the detector's input
// image coordinates; the candidates are grouped, thinned out by suppression and stable-sorted
// by score, highest first.

#include <vector>

#include "abilities/ocr_public/east_nms.h"
#include "core/predictor/tensor.h"
#include "core/records/ocr_result.h"
#include "interface/qal_status.h"

struct cJSON;

namespace qal_lunvek {

class InitParamReader;

struct EastDecodeParam {
    int first_class_channel = 1;  // 1 when channel 0 is background
    int heat_map_b = 0;           // added to every anchor coordinate
    float nms_threshold = 0.0f;   // cell score threshold (inclusive) and suppression threshold
    bool clock_reverse = false;   // swap corners 1 and 3
    bool multiclass_nms = true;   // one suppression group per class, else one for all
    int nms_type = STANDARD_NMS;
    float nms_overlap_ratio = 0.0f;
    bool nms_min = false;
};

// Reads the detectors' "nms_param" group ("nms_threshold", "nms_overlap_ratio", "nms_type",
// "multiclass_nms", "nms_min", "is_gpu") with its echo lines; failures go to `reader`.
void read_east_nms_param(InitParamReader& reader, const cJSON* nms_group, EastDecodeParam& param, bool& is_gpu);

// Decodes into `results` (replaced). `scale` maps network-input pixels to the detector's input
// image (input = image * scale); `input_rows` x `input_cols` is the network input size.
// Records carry det_id = channel, score, coords = crop_coords = the quadrilateral. Cells with a
// non-finite score or corner are skipped.
// Returns 0 (an empty result when C <= first_class_channel or the map is empty), or
// QAL_INFERENCE_FAILED when a tensor has too few dimensions (1 for the score, 4 for the
// geometry) or holds fewer values than the decoding reads, or when `scale` is not a positive
// finite number or the input size is empty; `results` is empty then.
QALStatus decode_east_outputs(const Tensor& score, const Tensor& geometry, float scale, int input_rows,
                              int input_cols, const EastDecodeParam& param, std::vector<tesk::OcrResult>& results);

// The candidate lists a detector stage keeps between decodes, so that decoding a map like the
// last one allocates none of them. Owned by one stage.
struct EastDecodeScratch {
    std::vector<std::vector<EastCandidate>> groups;
    std::vector<KeptCandidate> kept;
};

// The same decoding, through the stage's `scratch`.
QALStatus decode_east_outputs(const Tensor& score, const Tensor& geometry, float scale, int input_rows,
                              int input_cols, const EastDecodeParam& param, std::vector<tesk::OcrResult>& results,
                              EastDecodeScratch& scratch);

}  // namespace qal_lunvek
