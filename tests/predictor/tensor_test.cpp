/*
 * Pins down how a Tensor manages its memory. Setting a type and shape computes the element count,
 * and a new buffer is made only when the present one cannot hold the result. Copies share one
 * buffer, so writes are visible through both until either is reallocated. Shapes without a usable
 * count end up with zero elements and a one-byte placeholder.
 */
#include "core/predictor/tensor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qal_lunvek {
namespace {

TEST(Tensor, ConstructorsSetIndexNameTypeAndBuffer) {
    Tensor placeholder;
    EXPECT_EQ(placeholder.index, -1);
    EXPECT_EQ(placeholder.type_index(), typeid(void));
    ASSERT_NE(placeholder.data<unsigned char>(), nullptr);
    EXPECT_EQ(*placeholder.data<unsigned char>(), 0);
    EXPECT_EQ(placeholder.byte_capacity(), 1u);

    Tensor named(-1, "output0_data");
    EXPECT_EQ(named.name, "output0_data");
    EXPECT_EQ(named.type_index(), typeid(int));
    // Unlike the default tensor, which owns one zero byte, a tensor given an index has no memory
    // until set_tensor is called.
    EXPECT_EQ(named.data<int>(), nullptr);
    EXPECT_EQ(named.byte_capacity(), 0u);
}

TEST(Tensor, SameCountKeepsTheBufferAndItsContents) {
    Tensor t(0);
    t.set_tensor<float>({1, 3, 4, 5});
    EXPECT_EQ(t.count, 60);
    EXPECT_EQ(t.byte_capacity(), 240u);
    EXPECT_EQ(t.type_index(), typeid(float));
    float* first = t.data<float>();
    // Marks the last of the 60 elements. The second shape also multiplies to 60, so pointer and
    // value must both survive.
    first[59] = 7.5f;
    t.set_tensor<float>({1, 3, 4, 5});
    t.set_tensor<float>({1, 3, 2, 10});
    EXPECT_EQ(t.data<float>(), first);
    EXPECT_EQ(t.data<float>()[59], 7.5f);
    EXPECT_EQ(t.shape, (std::vector<int64_t>{1, 3, 2, 10}));
}

TEST(Tensor, TypeChangesReallocateOnlyWhenTheBufferIsTooSmall) {
    Tensor t(0);
    t.set_tensor<unsigned char>({4});
    EXPECT_EQ(t.byte_capacity(), 4u);
    // Four 8-byte elements need 32 bytes and only 4 are there. The later change to int needs 16,
    // which fits.
    t.set_tensor<int64_t>({4});  // same count, larger elements
    EXPECT_EQ(t.byte_capacity(), 32u);
    EXPECT_EQ(t.type_index(), typeid(int64_t));
    int64_t* wide = t.data<int64_t>();
    wide[3] = -1;
    t.set_tensor<int>({4});  // fits: kept
    EXPECT_EQ(t.data<void>(), static_cast<void*>(wide));
    EXPECT_EQ(t.type_index(), typeid(int));
}

TEST(Tensor, DegenerateShapesGiveCountZeroAndAOneBytePlaceholder) {
    // Covers empty, negative and zero dimensions and products too large for a 32-bit int. Two
    // negatives count as invalid even though their product is positive, and 65536 * 32768 is 2^31,
    // one above the limit.
    const std::vector<std::vector<int64_t>> shapes = {
        {}, {2, -1}, {-1, -1}, {0, 5}, {65536, 65536}, {65536, 32768}, {int64_t{1} << 40}, {3, 1 << 30}};
    for (const auto& shape : shapes) {
        Tensor t(0);
        t.set_tensor<int>(shape);
        EXPECT_EQ(t.count, 0) << shape.size();
        EXPECT_NE(t.data<int>(), nullptr);
        EXPECT_EQ(t.byte_capacity(), 1u);
    }
    // The largest product tried that still counts, 32767 below the 32-bit maximum.
    EXPECT_EQ(Tensor::element_count({32768, 65535}), 2147450880);
    EXPECT_EQ(Tensor::element_count({2, 2, 536870912}), 0);
}

TEST(Tensor, CopiesShareTheBufferUntilItIsReallocated) {
    Tensor source(0);
    source.set_tensor<int>({2});
    Tensor copy(source);
    source.data<int>()[0] = 11;
    source.data<int>()[1] = 12;
    EXPECT_EQ(copy.data<int>()[0], 11);
    // Three ints need 12 bytes and the shared buffer has 8, so the source moves to a new one and
    // the copy keeps the old values.
    source.set_tensor<int>({3});
    source.data<int>()[0] = 99;
    EXPECT_EQ(copy.data<int>()[0], 11);
    EXPECT_EQ(copy.data<int>()[1], 12);
    EXPECT_EQ(copy.byte_capacity(), 8u);
}

TEST(Tensor, ExternalDataIsReplacedByAnOwnedBuffer) {
    int outside[2] = {1, 2};
    Tensor t(0);
    t.owns_data = false;
    t.external_data = outside;
    EXPECT_EQ(t.data<int>(), outside);
    // External memory does not count as capacity, so set_tensor allocates its own 8 bytes and
    // drops the outside pointer.
    EXPECT_EQ(t.byte_capacity(), 0u);
    t.set_tensor<float>({2});
    EXPECT_TRUE(t.owns_data);
    EXPECT_EQ(t.external_data, nullptr);
    EXPECT_EQ(t.byte_capacity(), 8u);
}

}  // namespace
}  // namespace qal_lunvek
