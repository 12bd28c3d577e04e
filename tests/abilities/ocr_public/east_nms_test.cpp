#include "abilities/ocr_public/east_nms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qal_lunvek {
namespace {

using tesk::EastResult;
using NmsFn = std::function<void(std::vector<EastResult>&, std::vector<EastResult>&, float, float, bool)>;

EastResult box(float x0, float y0, float x1, float y1, float score) {
    const cv::Point2f centre((x0 + x1) / 2, (y0 + y1) / 2);
    return EastResult({x0, y0, x1, y0, x1, y1, x0, y1}, 1.0f, score, centre);
}

struct Variant {
    const char* name;
    NmsFn fn;
};

const Variant kVariants[] = {{"standard", standard_nms}, {"locality", locality_aware_nms}, {"corner", corner_aware_nms}};

TEST(EastNms, SharedCasesForEveryVariant) {
    struct Case {
        std::string name;
        std::vector<EastResult> candidates;
        float overlap;
        float threshold;
        bool nms_min;
        std::vector<float> kept_scores;
    };
    const std::vector<Case> cases = {
        {"all below threshold", {box(0, 0, 10, 10, 0.2f), box(20, 0, 30, 10, 0.3f)}, 0.5f, 0.5f, false, {}},
        {"threshold itself survives", {box(0, 0, 10, 10, 0.5f)}, 0.5f, 0.5f, false, {0.5f}},
        {"identical pair", {box(0, 0, 10, 10, 0.8f), box(0, 0, 10, 10, 0.9f)}, 0.5f, 0.1f, false, {0.9f}},
        {"nested, IoU low", {box(0, 0, 100, 100, 0.9f), box(10, 10, 20, 20, 0.8f)}, 0.5f, 0.1f, false, {0.9f, 0.8f}},
        {"nested with nms_min", {box(0, 0, 100, 100, 0.9f), box(10, 10, 20, 20, 0.8f)}, 0.5f, 0.1f, true, {0.9f}},
        {"touching", {box(0, 0, 10, 10, 0.9f), box(10, 0, 20, 10, 0.8f)}, 0.0f, 0.1f, true, {0.9f, 0.8f}},
        {"apart", {box(0, 0, 10, 10, 0.9f), box(50, 0, 60, 10, 0.8f)}, 0.0f, 0.1f, true, {0.9f, 0.8f}},
        {"short coords never kept", {EastResult({0, 0, 1, 1}, 1.0f, 0.9f, {0, 0}), box(0, 0, 10, 10, 0.8f)}, 0.5f, 0.1f,
         false, {0.8f}},
    };
    for (const Variant& v : kVariants) {
        for (const Case& c : cases) {
            std::vector<EastResult> candidates = c.candidates;
            std::vector<EastResult> kept = {box(1, 1, 2, 2, 0.1f)};
            v.fn(candidates, kept, c.overlap, c.threshold, c.nms_min);
            std::vector<float> scores;
            for (const EastResult& k : kept) scores.push_back(k.score);
            std::vector<float> expected = c.kept_scores;
            // Without sorting, corner-aware suppression keeps the input order.
            if (std::string(v.name) == "corner" && c.name == "identical pair") expected = {0.8f};
            EXPECT_EQ(scores, expected) << v.name << ": " << c.name;
        }
        std::vector<EastResult> none;
        std::vector<EastResult> kept = {box(1, 1, 2, 2, 0.1f)};
        v.fn(none, kept, 0.5f, 0.1f, false);
        EXPECT_EQ(kept.size(), 1u) << v.name << ": empty input leaves kept alone";
    }
}

TEST(EastNms, MergingVariantsFoldSuppressedCorners) {
    // Two shifted boxes: the merge lands between them and is written back into `candidates`.
    for (const Variant& v : {kVariants[1], kVariants[2]}) {
        std::vector<EastResult> candidates = {box(0, 0, 10, 10, 0.9f), box(1, 0, 11, 10, 0.8f)};
        std::vector<EastResult> kept;
        v.fn(candidates, kept, 0.5f, 0.1f, false);
        ASSERT_EQ(kept.size(), 1u) << v.name;
        EXPECT_GT(kept[0].coords[0], 0.0f) << v.name;
        EXPECT_LT(kept[0].coords[0], 1.0f) << v.name;
        EXPECT_EQ(kept[0].coords, candidates[0].coords) << v.name;
        EXPECT_EQ(kept[0].anchor, candidates[0].anchor) << v.name;

        std::vector<EastResult> same = {box(0, 0, 10, 10, 0.9f), box(0, 0, 10, 10, 0.8f)};
        v.fn(same, kept, 0.5f, 0.1f, false);
        ASSERT_EQ(kept.size(), 1u);
        for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(kept[0].coords[i], same[1].coords[i], 1e-5f) << v.name;
    }
    // Standard suppression leaves the survivor's corners alone.
    std::vector<EastResult> candidates = {box(0, 0, 10, 10, 0.9f), box(1, 0, 11, 10, 0.8f)};
    std::vector<EastResult> kept;
    standard_nms(candidates, kept, 0.5f, 0.1f, false);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].coords, box(0, 0, 10, 10, 0).coords);
}

TEST(EastNms, LocalityWeightsFavourCornersNearTheOrigin) {
    // Corner 0 of the first box sits at (0, 0): weight 1e5 dominates the merge.
    std::vector<EastResult> candidates = {box(0, 0, 10, 10, 0.9f), box(1, 1, 11, 11, 0.8f)};
    std::vector<EastResult> kept;
    locality_aware_nms(candidates, kept, 0.3f, 0.1f, false);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NEAR(kept[0].coords[0], 0.0f, 1e-3f);
    // Corner 2: weights 1/10 and 1/11 give (10/10 + 11/11) / (1/10 + 1/11) = 10.476...
    EXPECT_NEAR(kept[0].coords[4], 2.0f / (0.1f + 1.0f / 11.0f), 1e-4f);
}

TEST(EastNms, CornerAwareKeepsWhicheverComesFirst) {
    const EastResult strong = box(0, 0, 10, 10, 0.9f);
    const EastResult weak = box(0.5f, 0, 10.5f, 10, 0.6f);
    for (bool strong_first : {true, false}) {
        std::vector<EastResult> candidates = strong_first ? std::vector<EastResult>{strong, weak}
                                                          : std::vector<EastResult>{weak, strong};
        std::vector<EastResult> kept;
        corner_aware_nms(candidates, kept, 0.5f, 0.1f, false);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_FLOAT_EQ(kept[0].score, strong_first ? 0.9f : 0.6f);
    }
}

// Three uneven, heavily overlapping quadrilaterals: the first (highest score) absorbs the other
// two one after the other, so the second merge starts from merged corners and merged weights.
const std::vector<float> kQuadI = {10, 20, 50, 22, 52, 40, 8, 38};
const std::vector<float> kQuadK1 = {12, 18, 54, 21, 50, 44, 10, 40};
const std::vector<float> kQuadK2 = {9, 21, 48, 20, 55, 42, 11, 37};

TEST(EastNms, LocalityMergesAccumulateCornerWeights) {
    std::vector<EastResult> candidates = {EastResult(kQuadK2, 1.0f, 0.7f, {0, 0}), EastResult(kQuadI, 1.0f, 0.9f, {0, 0}),
                                          EastResult(kQuadK1, 1.0f, 0.8f, {0, 0})};
    std::vector<EastResult> kept;
    locality_aware_nms(candidates, kept, 0.1f, 0.1f, false);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FLOAT_EQ(kept[0].score, 0.9f);
    // Each corner's weight is 1 / its larger coordinate and the survivor's weight grows with
    // every merge, so after both merges every corner is the weighted mean of all three.
    for (size_t c = 0; c < 4; ++c) {
        double sum_w = 0, sum_x = 0, sum_y = 0;
        for (const auto* q : {&kQuadI, &kQuadK1, &kQuadK2}) {
            const double weight = 1.0 / std::max((*q)[2 * c], (*q)[2 * c + 1]);
            sum_w += weight;
            sum_x += weight * (*q)[2 * c];
            sum_y += weight * (*q)[2 * c + 1];
        }
        EXPECT_NEAR(kept[0].coords[2 * c], sum_x / sum_w, 1e-3) << "corner " << c;
        EXPECT_NEAR(kept[0].coords[2 * c + 1], sum_y / sum_w, 1e-3) << "corner " << c;
    }
    // Corner 0 spelled out: (10/20 + 12/18 + 9/21) / (1/20 + 1/18 + 1/21).
    EXPECT_NEAR(kept[0].coords[0], 10.4145f, 1e-3f);
    EXPECT_EQ(kept[0].coords, candidates[0].coords);
}

TEST(EastNms, CornerAwareMergesFollowTheAnchorsAndCarryConfidences) {
    // Anchors near corner 0 of the first and corner 1 of the second: confidences (left pair,
    // right pair) are (0.876, 0.212) and (0.181, 0.894); the third, anchored inside, has
    // (0.556, 0.549). Values below 0.5 weigh 1e-5.
    std::vector<EastResult> candidates = {EastResult(kQuadI, 1.0f, 0.7f, {14, 24}),
                                          EastResult(kQuadK1, 1.0f, 0.9f, {50, 24}),
                                          EastResult(kQuadK2, 1.0f, 0.8f, {30, 30})};
    std::vector<EastResult> kept;
    corner_aware_nms(candidates, kept, 0.1f, 0.1f, false);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FLOAT_EQ(kept[0].score, 0.7f);  // input order, not score order
    // The first merge keeps the left corners of the first and takes the right corners of the
    // second: (10, 20) (54, 21) (50, 44) (8, 38), confidences 0.876 and 0.894. The second merge
    // then mixes each corner with the third by squared confidence, e.g. corner 0 x =
    // (0.876^2 * 10 + 0.556^2 * 9) / (0.876^2 + 0.556^2).
    const std::vector<float> expected = {9.7127f, 20.2873f, 52.3564f, 20.7261f, 51.3696f, 43.4521f, 8.8619f, 37.7127f};
    for (size_t e = 0; e < 8; ++e) EXPECT_NEAR(kept[0].coords[e], expected[e], 1e-3f) << e;
    EXPECT_EQ(kept[0].coords, candidates[0].coords);
}

}  // namespace
}  // namespace qal_lunvek
