/*
 * Turns the score and geometry tensors into records. After the shape and size checks, every cell
 * that scores high enough is rebuilt as four corners and collected in a group, suppress_candidates
 * thins out each group, and the survivors become records that a last sort orders by score. The
 * same nms_threshold filters cells here and is passed on as the suppression's score threshold. The
 * scratch lists carry memory from one decode to the next, never results.
 */
#include "abilities/ocr_public/east_decode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

#include "core/abstract_ability/init_param_reader.h"
#include "core/logger/tav_logger.h"
#include "core/predictor/float_output.h"

namespace qal_lunvek {

// Returns nothing, so a caller has to look at reader.status() afterwards, as
// read_east_detector_config does before it stores its copy.
void read_east_nms_param(InitParamReader& reader, const cJSON* nms_group, EastDecodeParam& param, bool& is_gpu) {
    reader.read_float(nms_group, "nms_threshold", param.nms_threshold);
    reader.read_float(nms_group, "nms_overlap_ratio", param.nms_overlap_ratio);
    reader.read_enum(nms_group, "nms_type",
                     {{"STANDARD_NMS", STANDARD_NMS},
                      {"LOCALITY_AWARE_NMS", LOCALITY_AWARE_NMS},
                      {"CORNER_AWARE_NMS", CORNER_AWARE_NMS}},
                     param.nms_type);
    reader.read_switch(nms_group, "multiclass_nms", param.multiclass_nms);
    reader.read_switch(nms_group, "nms_min", param.nms_min);
    reader.read_switch(nms_group, "is_gpu", is_gpu);
}

namespace {

// Logs the reason and yields the status in one step, so each check in the decoder can refuse with
// a single return.
QALStatus misshapen(const char* what) {
    TAV_ERROR("detector output decoding failed: {}", what);
    return QAL_INFERENCE_FAILED;
}

}  // namespace

QALStatus decode_east_outputs(const Tensor& score, const Tensor& geometry, float scale, int input_rows,
                              int input_cols, const EastDecodeParam& param, std::vector<tesk::OcrResult>& results) {
    // This scratch dies with the call, so its lists are allocated anew each time; a stage that
    // decodes repeatedly passes its own.
    EastDecodeScratch scratch;
    return decode_east_outputs(score, geometry, scale, input_rows, input_cols, param, results, scratch);
}

QALStatus decode_east_outputs(const Tensor& score, const Tensor& geometry, float scale, int input_rows,
                              int input_cols, const EastDecodeParam& param, std::vector<tesk::OcrResult>& results,
                              EastDecodeScratch& scratch) {
    // Cleared ahead of the checks, so a refusal cannot leave the records of an earlier call
    // behind.
    results.clear();
    if (score.shape.empty() || geometry.shape.size() < 4) return misshapen("output with too few dimensions");
    if (!std::isfinite(scale) || scale <= 0.0f) return misshapen("scale is not a positive number");
    if (input_rows < 1 || input_cols < 1) return misshapen("empty network input");

    const int64_t classes = score.shape[0];
    const int64_t map_h = geometry.shape[2];
    const int64_t map_w = geometry.shape[3];
    std::cout << "in after_hook: batch_size= " << 1 << "; class_num = " << classes << ", map_height = " << map_h
              << ", map_width = " << map_w << std::endl;
    const int64_t first = param.first_class_channel;
    // A score map with background alone is a normal empty result, not a failure. Leaving here also
    // keeps the later cast of classes - first to size_t from wrapping or giving no group at all.
    if (classes <= first || map_h < 1 || map_w < 1) {
        std::cout << "ending output bbox num = 0" << std::endl;
        return QAL_OK;
    }
    // Element counts beyond the tensor limit (2^31) are refused by float_output_data.
    const int64_t cells = map_h * map_w;
    // Dividing avoids forming classes * cells before it is known to fit: a 160 x 160 map has 25600
    // cells, so up to 83886 classes pass.
    if (cells > INT32_MAX || classes > INT32_MAX / cells) return misshapen("output map too large");
    const float* scores = float_output_data(score, classes * cells);
    const float* geo = float_output_data(geometry, 8 * cells);
    if (scores == nullptr) return misshapen("score map holds fewer values than its classes and map size");
    if (geo == nullptr) return misshapen("geometry map holds fewer than 8 values per cell");

    // Network-input pixels per map cell, taken from the longer sides: a 640 pixel input with a 160
    // cell map gives 4.
    const float stride = static_cast<float>(std::max(input_rows, input_cols)) /
                         static_cast<float>(std::max(map_h, map_w));
    const float offset = static_cast<float>(param.heat_map_b);
    const size_t group_count = static_cast<size_t>(classes - first);
    // Plain candidates per group; records are built only for the survivors.
    std::vector<std::vector<EastCandidate>>& groups = scratch.groups;
    groups.resize(group_count);
    // resize leaves the old candidates in the groups that already existed, so each must be
    // emptied; clear keeps their capacity.
    for (std::vector<EastCandidate>& group : groups) group.clear();
    EastCandidate candidate;
    for (int64_t c = first; c < classes; ++c) {
        for (int64_t j = 0; j < map_h; ++j) {
            for (int64_t k = 0; k < map_w; ++k) {
                const int64_t cell = j * map_w + k;
                const float value = scores[c * cells + cell];
                // The explicit finite test is needed because NaN compares false with the threshold
                // and would otherwise pass.
                if (!std::isfinite(value) || value < param.nms_threshold) continue;
                const float ax = stride * static_cast<float>(k) + offset;
                const float ay = stride * static_cast<float>(j) + offset;
                std::array<float, 8>& quad = candidate.quad;
                bool finite = true;
                for (int i = 0; i < 8; ++i) {
                    const float anchor = (i % 2 == 0) ? ax : ay;
                    // Even planes hold x and odd planes y. With stride 4, offset 0 and column 10
                    // the anchor is 40; a geometry value of 12 at scale 0.5 gives (40 - 12) / 0.5
                    // = 56.
                    quad[i] = (anchor - geo[i * cells + cell]) / scale;
                    finite = finite && std::isfinite(quad[i]);
                }
                if (!finite) continue;
                // Corner 0 stays in place, so the swap reverses the direction in which the corners
                // run but not where they start.
                if (param.clock_reverse) {
                    std::swap(quad[2], quad[6]);
                    std::swap(quad[3], quad[7]);
                }
                candidate.score = value;
                candidate.det_id = static_cast<int>(c);
                // Divided by the same scale as the corners, since corner-aware suppression
                // measures distances between the two.
                candidate.anchor = cv::Point2f(ax / scale, ay / scale);
                // With a single group, boxes of different classes can suppress one another; det_id
                // still tells their channels apart.
                groups[param.multiclass_nms ? static_cast<size_t>(c - first) : 0].push_back(candidate);
            }
        }
    }
    std::vector<KeptCandidate>& kept = scratch.kept;
    for (const std::vector<EastCandidate>& group : groups) {
        suppress_candidates(param.nms_type, group, kept, param.nms_overlap_ratio, param.nms_threshold, param.nms_min);
        for (const KeptCandidate& s : kept) {
            const EastCandidate& decoded = group[s.index];
            tesk::OcrResult record(std::vector<float>(s.quad.begin(), s.quad.end()), static_cast<float>(decoded.det_id),
                                   decoded.score);
            // coords holds the corners after merging, crop_coords those decoded from the cell;
            // they differ only when a merging variant moved them.
            record.crop_coords.assign(decoded.quad.begin(), decoded.quad.end());
            results.push_back(std::move(record));
        }
    }
    std::cout << "ending output bbox num = " << results.size() << std::endl;
    // Groups were appended in channel order, and corner-aware suppression does not visit by score,
    // so the whole list needs sorting. Ties keep their channel order.
    std::stable_sort(results.begin(), results.end(), tesk::OcrResult::greater);
    return QAL_OK;
}

}  // namespace qal_lunvek
