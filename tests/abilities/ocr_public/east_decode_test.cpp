#include "abilities/ocr_public/east_decode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "abilities/ocr_public/east_nms.h"

namespace qal_lunvek {
namespace {

// Outputs as the runtime hands them over: int-typed tensors carrying float bits.
Tensor output(const std::vector<int64_t>& shape, const std::vector<float>& values) {
    Tensor t(0);
    t.set_tensor<int>(shape);
    float* data = t.data<float>();
    for (size_t i = 0; i < values.size(); ++i) data[i] = values[i];
    return t;
}

// A score map {C, H, W} with the given (channel, row, column, score) cells lit, zero elsewhere.
struct Cell {
    int c, j, k;
    float score;
};
Tensor score_map(int classes, int h, int w, const std::vector<Cell>& cells) {
    std::vector<float> v(static_cast<size_t>(classes * h * w), -1.0f);
    for (const Cell& cell : cells) v[static_cast<size_t>((cell.c * h + cell.j) * w + cell.k)] = cell.score;
    return output({classes, h, w}, v);
}

// Constant corner offsets per cell: a box of 2a x 2b around every anchor.
Tensor geometry(int h, int w, float a, float b) {
    const float g[8] = {a, b, -a, b, -a, -b, a, -b};
    std::vector<float> v;
    for (int i = 0; i < 8; ++i) v.insert(v.end(), static_cast<size_t>(h * w), g[i]);
    return output({1, 8, h, w}, v);
}

EastDecodeParam params(float threshold = 0.5f) {
    EastDecodeParam p;
    p.nms_threshold = threshold;
    p.nms_overlap_ratio = 0.5f;
    return p;
}

TEST(EastDecode, ClassCountFromTheFirstDimensionAndBackground) {
    std::vector<tesk::OcrResult> out;
    // {2, H, W} with channel 0 background: only channel 1 decodes.
    ASSERT_EQ(decode_east_outputs(score_map(2, 4, 4, {{0, 0, 0, 0.9f}, {1, 2, 2, 0.8f}}), geometry(4, 4, 1, 1), 1.0f,
                                  16, 16, params(), out),
              QAL_OK);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].det_id, 1);
    EXPECT_FLOAT_EQ(out[0].score, 0.8f);
    // A single channel is background only; {1, C, H, W} reads as one channel as well.
    EXPECT_EQ(decode_east_outputs(score_map(1, 4, 4, {{0, 1, 1, 0.9f}}), geometry(4, 4, 1, 1), 1.0f, 16, 16, params(),
                                  out),
              QAL_OK);
    EXPECT_TRUE(out.empty());
    // Without background, channel 0 is class 0.
    EastDecodeParam no_bg = params();
    no_bg.first_class_channel = 0;
    ASSERT_EQ(decode_east_outputs(score_map(1, 4, 4, {{0, 1, 1, 0.9f}}), geometry(4, 4, 1, 1), 1.0f, 16, 16, no_bg,
                                  out),
              QAL_OK);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].det_id, 0);
}

TEST(EastDecode, ThresholdIsInclusiveAndNonFiniteCellsAreSkipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<tesk::OcrResult> out;
    ASSERT_EQ(decode_east_outputs(score_map(2, 8, 8, {{1, 0, 0, 0.5f}, {1, 4, 4, 0.4999f}, {1, 6, 0, nan},
                                                      {1, 6, 6, inf}}),
                                  geometry(8, 8, 1, 1), 1.0f, 32, 32, params(0.5f), out),
              QAL_OK);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].score, 0.5f);

    // A non-finite corner drops the cell.
    Tensor geo = geometry(2, 2, 1, 1);
    geo.data<float>()[0] = nan;  // g0 of cell (0, 0)
    ASSERT_EQ(decode_east_outputs(score_map(2, 2, 2, {{1, 0, 0, 0.9f}, {1, 1, 1, 0.8f}}), geo, 1.0f, 8, 8, params(),
                                  out),
              QAL_OK);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].score, 0.8f);

    // Threshold 0: every cell scoring 0 or more decodes (boxes lying apart, none suppressed).
    EastDecodeParam zero = params(0.0f);
    ASSERT_EQ(decode_east_outputs(score_map(2, 2, 2, {{1, 0, 0, 0.0f}, {1, 0, 1, 0.0f}, {1, 1, 0, 0.1f}}),
                                  geometry(2, 2, 1, 1), 1.0f, 8, 8, zero, out),
              QAL_OK);
    EXPECT_EQ(out.size(), 3u);
}

TEST(EastDecode, AnchorsStrideScaleAndCornerSwap) {
    // Network input 40 x 40 over a 10 x 10 map: stride 4. heat_map_b 2 and scale 0.5 put the
    // anchor of cell (row 3, column 5) at (44, 28) in image coordinates.
    EastDecodeParam p = params();
    p.heat_map_b = 2;
    std::vector<tesk::OcrResult> out;
    ASSERT_EQ(decode_east_outputs(score_map(2, 10, 10, {{1, 3, 5, 0.9f}}), geometry(10, 10, 4, 2), 0.5f, 40, 40, p,
                                  out),
              QAL_OK);
    ASSERT_EQ(out.size(), 1u);
    const std::vector<float> quad = {36, 24, 52, 24, 52, 32, 36, 32};  // (44 -+ 8, 28 -+ 4)
    EXPECT_EQ(out[0].coords, quad);
    EXPECT_EQ(out[0].crop_coords, quad);

    p.clock_reverse = true;
    ASSERT_EQ(decode_east_outputs(score_map(2, 10, 10, {{1, 3, 5, 0.9f}}), geometry(10, 10, 4, 2), 0.5f, 40, 40, p,
                                  out),
              QAL_OK);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].coords, (std::vector<float>{36, 24, 36, 32, 52, 32, 52, 24}));  // P0 P3 P2 P1
}

TEST(EastDecode, GroupingAndStableOrder) {
    // Three classes with overlapping boxes at the same cell.
    const Tensor scores = score_map(4, 4, 4, {{1, 1, 1, 0.7f}, {2, 1, 1, 0.9f}, {3, 1, 1, 0.8f}});
    std::vector<tesk::OcrResult> out;
    EastDecodeParam p = params();
    ASSERT_EQ(decode_east_outputs(scores, geometry(4, 4, 3, 3), 1.0f, 16, 16, p, out), QAL_OK);
    ASSERT_EQ(out.size(), 3u);  // one group per class: nothing suppressed across classes
    EXPECT_EQ(out[0].det_id, 2);
    EXPECT_EQ(out[1].det_id, 3);
    EXPECT_EQ(out[2].det_id, 1);

    p.multiclass_nms = false;  // one group: the best box suppresses the others
    ASSERT_EQ(decode_east_outputs(scores, geometry(4, 4, 3, 3), 1.0f, 16, 16, p, out), QAL_OK);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].det_id, 2);

    // Equal scores in separate boxes keep the order they left suppression in: lower group first.
    ASSERT_EQ(decode_east_outputs(score_map(3, 4, 4, {{2, 0, 0, 0.6f}, {1, 3, 3, 0.6f}, {1, 0, 3, 0.9f}}),
                                  geometry(4, 4, 1, 1), 1.0f, 16, 16, params(), out),
              QAL_OK);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_FLOAT_EQ(out[0].score, 0.9f);
    EXPECT_EQ(out[1].det_id, 1);
    EXPECT_EQ(out[2].det_id, 2);
}

TEST(EastDecode, MergingSuppressionRewritesCoordsAndKeepsTheDecodedQuadAsCrop) {
    // Cells (1, 1) and (1, 2) at stride 4 decode to 12 x 12 boxes around (4, 4) and (8, 4); the
    // better one absorbs the other. The records carry the merged corners the record interface
    // computes, and the survivor's own decoded corners as crop.
    const std::vector<float> better = {-2, -2, 10, -2, 10, 10, -2, 10};
    const std::vector<float> worse = {2, -2, 14, -2, 14, 10, 2, 10};
    for (int type : {LOCALITY_AWARE_NMS, CORNER_AWARE_NMS}) {
        EastDecodeParam p = params();
        p.nms_type = type;
        p.nms_overlap_ratio = 0.1f;
        std::vector<tesk::OcrResult> out;
        ASSERT_EQ(decode_east_outputs(score_map(2, 4, 4, {{1, 1, 1, 0.9f}, {1, 1, 2, 0.8f}}), geometry(4, 4, 6, 6),
                                      1.0f, 16, 16, p, out),
                  QAL_OK);
        ASSERT_EQ(out.size(), 1u) << type;
        std::vector<tesk::EastResult> records = {tesk::EastResult(better, 1.0f, 0.9f, {4, 4}),
                                                 tesk::EastResult(worse, 1.0f, 0.8f, {8, 4})};
        std::vector<tesk::EastResult> kept;
        if (type == LOCALITY_AWARE_NMS) {
            locality_aware_nms(records, kept, 0.1f, 0.5f, false);
        } else {
            corner_aware_nms(records, kept, 0.1f, 0.5f, false);
        }
        ASSERT_EQ(kept.size(), 1u) << type;
        EXPECT_EQ(out[0].coords, kept[0].coords) << type;
        EXPECT_NE(out[0].coords, better) << type;
        EXPECT_EQ(out[0].crop_coords, better) << type;
        EXPECT_FLOAT_EQ(out[0].score, 0.9f) << type;
    }
}

TEST(EastDecode, MisshapenOutputsFailInsteadOfOverReading) {
    struct Case {
        const char* name;
        Tensor score;
        Tensor geo;
        float scale;
    };
    const std::vector<Case> cases = {
        {"score without shape", Tensor(0), geometry(4, 4, 1, 1), 1.0f},
        {"geometry of three dimensions", score_map(2, 4, 4, {}), output({8, 4, 4}, std::vector<float>(128, 0)), 1.0f},
        {"score map smaller than the geometry map", score_map(2, 2, 2, {}), geometry(4, 4, 1, 1), 1.0f},
        {"geometry with four values per cell", score_map(2, 4, 4, {}), output({1, 4, 4, 4}, std::vector<float>(64)),
         1.0f},
        {"zero scale", score_map(2, 4, 4, {}), geometry(4, 4, 1, 1), 0.0f},
        {"non-finite scale", score_map(2, 4, 4, {}), geometry(4, 4, 1, 1), std::nanf("")},
    };
    for (const Case& c : cases) {
        std::vector<tesk::OcrResult> out(1);
        EXPECT_EQ(decode_east_outputs(c.score, c.geo, c.scale, 16, 16, params(), out), QAL_INFERENCE_FAILED) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
    }
    std::vector<tesk::OcrResult> out;
    EXPECT_EQ(decode_east_outputs(score_map(2, 4, 4, {}), geometry(4, 4, 1, 1), 1.0f, 0, 16, params(), out),
              QAL_INFERENCE_FAILED);
}

}  // namespace
}  // namespace qal_lunvek
