// Detector outputs whose quadrilaterals cross themselves reach the polygon clipper through every
// suppression variant; they once crashed or hung it.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "abilities/ocr_public/east_decode.h"
#include "support/float_tensor.h"

namespace qal_lunvek {
namespace {

using Quad = std::array<float, 8>;

// Geometry {1, 8, 1, 2} whose cell k decodes to quads[k]: with stride 1 the anchor of cell k is
// (k, 0), and each value is anchor minus corner.
Tensor geometry_for(const Quad& cell0, const Quad& cell1) {
    std::vector<float> v(16);
    const Quad* quads[2] = {&cell0, &cell1};
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 8; ++i) v[static_cast<size_t>(i * 2 + k)] = (i % 2 == 0 ? k : 0) - (*quads[k])[i];
    }
    return lunvek_test::float_output_tensor({1, 8, 1, 2}, v);
}

TEST(EastDecodeDegenerate, SelfIntersectingCandidatesAreSuppressedByTheirEvenOddOverlap) {
    // Every pair overlaps by more than 0.1 of its union when measured on the even-odd regions.
    const std::pair<Quad, Quad> pairs[] = {
        {{0, 2, 4, 1, 0, 4, 2, 3}, {3, 2, 0, 1, 4, 2, 1, 3}},
        {{1, 7, 9, 2, 5, 5, 5, 0}, {10, 6, 0, 3, 9, 9, 4, 6}},
        {{0, 1, 2, 4, 3, 1, 0, 4}, {2, 4, 0, 3, 6, 2, 3, 0}},
        {{1, 2, 6, 4, 1, 6, 6, 0}, {4, 2, 7, 10, 6, 10, 2, 6}},
    };
    const Tensor score = lunvek_test::float_output_tensor({2, 1, 2}, {0.0f, 0.0f, 0.9f, 0.8f});
    for (size_t p = 0; p < std::size(pairs); ++p) {
        const Tensor geometry = geometry_for(pairs[p].first, pairs[p].second);
        for (int nms_type : {STANDARD_NMS, LOCALITY_AWARE_NMS, CORNER_AWARE_NMS}) {
            EastDecodeParam param;
            param.nms_threshold = 0.5f;
            param.nms_overlap_ratio = 0.1f;
            param.nms_type = nms_type;
            std::vector<tesk::OcrResult> out;
            ASSERT_EQ(decode_east_outputs(score, geometry, 1.0f, 2, 2, param, out), QAL_OK);
            ASSERT_EQ(out.size(), 1u) << "pair " << p << " nms_type " << nms_type;
            EXPECT_FLOAT_EQ(out[0].score, 0.9f);
            if (nms_type == STANDARD_NMS) {
                EXPECT_EQ(std::vector<float>(out[0].coords.begin(), out[0].coords.end()),
                          std::vector<float>(pairs[p].first.begin(), pairs[p].first.end()));
            }
        }
    }
}

}  // namespace
}  // namespace qal_lunvek
