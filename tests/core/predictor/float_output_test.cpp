/*
 * Checks how float outputs are read from a tensor: picking the class with the highest score, and
 * handing out a data pointer only when element type, shape and buffer agree. A helper builds
 * tensors the way fetched outputs arrive, and a table of cases covers ties, NaN, infinity and
 * shapes without classes.
 */
#include "core/predictor/float_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qal_lunvek {
namespace {

Tensor row(const std::vector<int64_t>& shape, const std::vector<float>& values) {
    Tensor t(0);
    t.set_tensor<int>(shape);  // fetched outputs carry float bits in an int tensor
    // The shape alone sizes the buffer, so values must not hold more entries than the product of
    // the dimensions.
    for (size_t i = 0; i < values.size(); ++i) t.data<float>()[i] = values[i];
    return t;
}

TEST(FloatOutput, FirstMaximumClass) {
    struct Case {
        std::vector<int64_t> shape;
        std::vector<float> values;
        bool ok;
        int cls;
        float score;
    };
    const std::vector<Case> cases = {
        {{1, 3}, {0.2f, 0.7f, 0.7f}, true, 1, 0.7f},  // ties go to the lower class
        {{1, 1}, {0.9f}, true, 0, 0.9f},
        {{1, 4}, {1, 1, 1, 1}, true, 0, 1.0f},
        {{1, 4, 1, 1}, {0, 0, 3, 0}, true, 2, 3.0f},
        {{3}, {1, 2, 3}, false, -7, 0},          // no class dimension
        {{1, 3}, {0.1f, std::nanf(""), 0.8f}, true, 2, 0.8f},  // a NaN never wins
        {{1, 2}, {1, std::nanf("")}, true, 0, 1.0f},
        {{1, 3}, {0.1f, INFINITY, 0.8f}, true, 1, INFINITY},
        {{1, 0}, {}, false, -7, 0},
    };
    for (const Case& c : cases) {
        // No class can be -7, so finding it afterwards shows that a failed call left the output
        // alone.
        int cls = -7;
        float score = 0;
        EXPECT_EQ(first_max_class(row(c.shape, c.values), cls, score), c.ok);
        EXPECT_EQ(cls, c.cls);
        if (c.ok) {
            EXPECT_FLOAT_EQ(score, c.score);
        }
    }
    int cls = -7;
    float score = 0;
    EXPECT_FALSE(first_max_class(Tensor(), cls, score));
    Tensor shape_only(0);
    shape_only.shape = {1, 3};  // a shape without a buffer behind it
    EXPECT_FALSE(first_max_class(shape_only, cls, score));
}

TEST(FloatOutput, DataIsCheckedAgainstShapeAndBuffer) {
    const Tensor t = row({2, 3}, {1, 2, 3, 4, 5, 6});
    EXPECT_NE(float_output_data(t, 6), nullptr);
    // Shape {2, 3} gives 6 elements, so asking for 7 is refused.
    EXPECT_EQ(float_output_data(t, 7), nullptr);
    Tensor bytes(0);
    bytes.set_tensor<unsigned char>({2, 3});
    EXPECT_EQ(float_output_data(bytes, 1), nullptr);
    Tensor grown = t;
    grown.shape = {4, 3};  // shape promising more than the buffer holds
    // The new shape claims 12 elements over a buffer of 6, so even a request for one is refused.
    EXPECT_EQ(float_output_data(grown, 1), nullptr);
}

}  // namespace
}  // namespace qal_lunvek
