/*
 * Takes a plate reading from its lookup table to the final text, and checks the image scaling that
 * comes before recognition. decode_plate_outputs turns columns of ids and scores into text and
 * beliefs, and apply_plate_belief_rule then replaces the text if a belief is too low. The rule
 * must run second because it works on the beliefs that decoding fills in.
 */
#include "abilities/linerecgb/plate_decode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "abilities/linerecgb/linerecgb_ability.h"
#include "abilities/linerecgb/plate_table.h"

namespace qal_lunvek {
namespace {

// A negative rows means one row per value; an explicit 0 builds a column without steps.
Tensor column(const std::vector<float>& values, int64_t rows = -1) {
    Tensor t(0);
    t.set_tensor<float>({rows < 0 ? static_cast<int64_t>(values.size()) : rows, 1});
    std::copy(values.begin(), values.end(), t.data<float>());
    return t;
}

const std::map<int, std::string> kTable = {{15, "A"}, {20, "B"}};

TEST(PlateDecode, TextBeliefsAndTheBeliefRule) {
    const struct {
        // Scores are running sums of logarithms, so a belief is the exponential of the change
        // since the step before. In the first case "B" gets exp(-0.4 + 0.2) = exp(-0.2), and ids 1
        // and 2 add neither text nor belief.
        std::vector<float> ids, scores;
        std::string text;          // after the rule
        std::vector<float> beliefs;
    } cases[] = {
        {{1, 15, 20, 2}, {-0.1f, -0.2f, -0.4f, -0.45f}, "AB", {std::exp(-0.1f), std::exp(-0.2f)}},
        {{15, 20, 2}, {-0.1f, -1.6f, -1.7f}, "-1", {std::exp(-0.1f), std::exp(-1.5f)}},
        {{15, 20}, {std::log(0.1f), std::log(0.1f)}, "AB", {0.1f, 1.0f}},  // position 0 is never tested
        {{15}, {std::log(0.1f)}, "A", {0.1f}},                              // a single belief stays
        {{15, 99, -3}, {0.0f, 0.0f, 0.0f}, "A", {1.0f, 1.0f, 1.0f}},        // unknown ids: belief, no text
        {{15, std::numeric_limits<float>::quiet_NaN(), 3e10f}, {0, 0, 0}, "A", {1, 1, 1}},
    };
    for (const auto& c : cases) {
        std::string text;
        std::vector<float> beliefs;
        ASSERT_TRUE(decode_plate_outputs(column(c.ids), column(c.scores), kTable, text, beliefs));
        // In the second case exp(-1.5) is about 0.22, below 0.35, so the whole text becomes "-1"
        // while the beliefs stay as they were.
        apply_plate_belief_rule(text, beliefs, 0.35f);
        EXPECT_EQ(text, c.text);
        ASSERT_EQ(beliefs.size(), c.beliefs.size()) << c.text;
        for (size_t i = 0; i < beliefs.size(); ++i) EXPECT_NEAR(beliefs[i], c.beliefs[i], 1e-5f);
    }
    std::string text = "AB";
    apply_plate_belief_rule(text, {0.9f, 0.35f}, 0.35f);  // equal to the threshold passes
    EXPECT_EQ(text, "AB");
}

TEST(PlateDecode, NoDecodingStepsIsAnEmptyReading) {
    // Old contents show that a successful call clears both results instead of adding to them.
    std::string text = "stale";
    std::vector<float> beliefs = {0.5f};
    ASSERT_TRUE(decode_plate_outputs(column({}, 0), column({}, 0), kTable, text, beliefs));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(beliefs.empty());
    ASSERT_TRUE(decode_plate_outputs(column({}, 0), Tensor(1), kTable, text, beliefs));  // scores unread
}

TEST(PlateDecode, OutputsOfAnotherLayoutAreRefused) {
    std::string text;
    std::vector<float> beliefs;
    Tensor flat(0);
    flat.set_tensor<float>({4});
    // The element counts match here, so it is the missing second dimension that causes the
    // refusal.
    EXPECT_FALSE(decode_plate_outputs(flat, column({0, 0, 0, 0}), kTable, text, beliefs));
    EXPECT_FALSE(decode_plate_outputs(column({15, 20, 15}), column({0, 0}), kTable, text, beliefs));
    EXPECT_FALSE(decode_plate_outputs(column({15, 20}), Tensor(1), kTable, text, beliefs));
}

TEST(PlateTable, LinesMalformedLinesAndRepeats) {
    std::istringstream in("15 A\n\nx B\n7 first\n7 later extra\n+8\n99999999999 Z\n-2 N\n");
    std::map<int, std::string> table;
    // The count fits the three lines that leave no entry: the empty one, "x B" and the number too
    // large for an int. A repeated id takes the later text, up to the first space.
    EXPECT_EQ(read_plate_table(in, table), 3);
    EXPECT_EQ(table, (std::map<int, std::string>{{15, "A"}, {7, "later"}, {8, ""}, {-2, "N"}}));
}

TEST(PlateLetterbox, ScalesAndCentresIntoOneHundredByTwoHundred) {
    LinerecgbAbility ability;
    // The smaller of the two scale factors wins: 300 x 60 shrinks by 2/3 to 200 x 40, which leaves
    // 30 rows above. For 1000 x 1 the height would be 0.2, but one row is kept, at (100 - 1) / 2 =
    // 49.
    const struct {
        int cols, rows;
        cv::Rect filled;
    } cases[] = {{300, 60, {0, 30, 200, 40}}, {100, 100, {50, 0, 100, 100}}, {200, 100, {0, 0, 200, 100}},
                 {1000, 1, {0, 49, 200, 1}}};
    for (const auto& c : cases) {
        const cv::Mat grey = ability.preprocess_recg_img1(cv::Mat(c.rows, c.cols, CV_8UC3, cv::Scalar::all(200)));
        ASSERT_EQ(grey.size(), cv::Size(200, 100));
        ASSERT_EQ(grey.type(), CV_8UC1);
        // Together the two counts show that the expected rectangle is fully lit and that the
        // border around it is zero.
        EXPECT_EQ(cv::countNonZero(grey), c.filled.area()) << c.cols << "x" << c.rows;
        EXPECT_EQ(cv::countNonZero(grey(c.filled)), c.filled.area()) << c.cols << "x" << c.rows;
    }
    EXPECT_EQ(ability.preprocess_recg_img1(cv::Mat(10, 10, CV_8UC1, cv::Scalar(9))).size(), cv::Size(200, 100));
    EXPECT_TRUE(ability.preprocess_recg_img1(cv::Mat(10, 10, CV_32FC3)).empty());
    EXPECT_TRUE(ability.preprocess_recg_img1(cv::Mat()).empty());
}

}  // namespace
}  // namespace qal_lunvek
