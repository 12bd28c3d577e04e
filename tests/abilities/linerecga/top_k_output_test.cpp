/*
 * Feeds small hand-made score and label tensors to read_top_k_outputs and checks the flat vectors
 * and the step and beam counts it gives back for valid, empty and misshapen outputs.
 */
#include "abilities/linerecga/top_k_output.h"

#include <gtest/gtest.h>

namespace qal_lunvek {
namespace {

// The copy has no bounds check of its own, so the shape must hold at least as many elements as
// there are values.
Tensor output(const std::vector<int64_t>& shape, const std::vector<float>& values) {
    Tensor t(0);
    t.set_tensor<float>(shape);
    std::copy(values.begin(), values.end(), t.data<float>());
    return t;
}

TEST(TopKOutput, ReadsStepMajorScoresAndTruncatedLabels) {
    std::vector<float> scores;
    std::vector<int> labels;
    int steps = -1, beam = -1;
    ASSERT_TRUE(read_top_k_outputs(output({2, 2}, {0.9f, 0.1f, 0.6f, 0.4f}), output({2, 2}, {5.7f, 0, -2.5f, 7}),
                                   scores, labels, steps, beam));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(beam, 2);
    EXPECT_EQ(scores, std::vector<float>({0.9f, 0.1f, 0.6f, 0.4f}));
    // Labels arrive as floats and are cut toward zero, so -2.5 gives -2, not -3.
    EXPECT_EQ(labels, std::vector<int>({5, 0, -2, 7}));
}

TEST(TopKOutput, NoCandidatesOrNoStepsIsAnEmptyOutput) {
    for (const std::vector<int64_t>& shape : {std::vector<int64_t>{3, 0}, std::vector<int64_t>{0, 2}}) {
        std::vector<float> scores = {1.0f};
        std::vector<int> labels = {1};
        int steps = -1, beam = -1;
        // With no candidates the label layout does not matter: Tensor(1) passes here but is
        // refused below, where the scores hold data.
        ASSERT_TRUE(read_top_k_outputs(output(shape, {}), Tensor(1), scores, labels, steps, beam));
        EXPECT_EQ(steps, static_cast<int>(shape[0]));
        EXPECT_EQ(beam, static_cast<int>(shape[1]));
        EXPECT_TRUE(scores.empty());
        EXPECT_TRUE(labels.empty());
    }
}

TEST(TopKOutput, OutputsOfAnotherLayoutAreRefused) {
    std::vector<float> scores;
    std::vector<int> labels;
    int steps = -1, beam = -1;
    EXPECT_FALSE(read_top_k_outputs(output({4}, {1, 2, 3, 4}), output({4}, {1, 2, 3, 4}), scores, labels, steps, beam));
    EXPECT_FALSE(read_top_k_outputs(output({2, 2}, {1, 2, 3, 4}), output({3}, {1, 2, 3}), scores, labels, steps, beam));
    EXPECT_FALSE(read_top_k_outputs(output({2, 2}, {1, 2, 3, 4}), Tensor(1), scores, labels, steps, beam));
    // A refusal leaves the starting -1 in place.
    EXPECT_EQ(steps, -1);
    EXPECT_TRUE(scores.empty());
}

}  // namespace
}  // namespace qal_lunvek
