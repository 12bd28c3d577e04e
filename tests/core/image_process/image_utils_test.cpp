/*
 * Tests the OpenCV image engine, the factory that creates and destroys it, and the holder that
 * forwards calls to it. Images travel as an ImageFrame of raw pointer, width, height and format,
 * and results go to a buffer the caller has sized. Failures come back as plain numbers: 11 for a
 * format or size the engine does not handle, 6 for null or too short arguments, and 7 for a holder
 * without an engine. Output buffers are preset to a marker value so that a write which should not
 * happen shows up.
 */
#include "core/image_process/image_utils.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "core/image_process/image_utils_impl.h"
#include "core/image_process/opencv/opencv_image_utils.h"

namespace qal_lunvek {
namespace {

// A 4x2 YUV420 semi-planar frame: Y = 81 everywhere, one chroma pair (c0, c1) for each 2x2 block.
std::vector<uint8_t> yuv_frame(uint8_t c0, uint8_t c1) {
    // 4 x 2 luma bytes plus two chroma pairs make 12 bytes; the loop overwrites the last four,
    // from index 8 on.
    std::vector<uint8_t> bytes(4 * 3, 81);
    for (size_t i = 8; i < bytes.size(); i += 2) {
        bytes[i] = c0;
        bytes[i + 1] = c1;
    }
    return bytes;
}

TEST(ImageUtils, YuvChromaOrderOnKnownPixels) {
    OpenCVImageUtils utils;
    struct Case {
        ImagePixelFormat format;
        cv::Vec3b bgr;
    };
    // Both formats get the same bytes. NV21 reads 240 as V and 90 as U, which is red; NV12 reads
    // them the other way round, which is blue. Mixing up the chroma order would swap the two
    // results.
    for (const Case& c : {Case{PIXEL_FORMAT_NV21, {0, 0, 254}}, Case{PIXEL_FORMAT_NV12, {255, 63, 15}}}) {
        std::vector<uint8_t> in = yuv_frame(240, 90);
        ImageFrame frame{in.data(), 4, 2, c.format};
        std::vector<uint8_t> out(4 * 2 * 3, 7);
        ASSERT_EQ(utils.color_convert(&frame, PIXEL_FORMAT_BGR, out.data()), 0);
        for (size_t p = 0; p < 8; ++p) {
            EXPECT_EQ(out[p * 3 + 0], c.bgr[0]) << c.format;
            EXPECT_EQ(out[p * 3 + 1], c.bgr[1]) << c.format;
            EXPECT_EQ(out[p * 3 + 2], c.bgr[2]) << c.format;
        }
    }
}

TEST(ImageUtils, PackedFormatsReachEveryTarget) {
    OpenCVImageUtils utils;
    // One pixel R=10 G=20 B=30 A=40 in each packed layout.
    struct Source {
        ImagePixelFormat format;
        std::vector<uint8_t> pixel;
    };
    // The table serves as source and as target, giving 16 pairs: 12 real conversions and 4 where
    // both formats are equal.
    const Source sources[] = {{PIXEL_FORMAT_RGBA, {10, 20, 30, 40}},
                              {PIXEL_FORMAT_BGRA, {30, 20, 10, 40}},
                              {PIXEL_FORMAT_RGB, {10, 20, 30}},
                              {PIXEL_FORMAT_BGR, {30, 20, 10}}};
    for (const auto& source : sources) {
        for (const auto& target : sources) {
            std::vector<uint8_t> in;
            for (int i = 0; i < 5 * 5; ++i) in.insert(in.end(), source.pixel.begin(), source.pixel.end());
            ImageFrame frame{in.data(), 5, 5, source.format};
            // Sized for four channels so that any target format fits.
            std::vector<uint8_t> out(5 * 5 * 4, 99);
            const int status = utils.color_convert(&frame, target.format, out.data());
            if (source.format == target.format) {
                // Converting to the same format is not a copy: the call returns 11 and writes
                // nothing, so a caller must handle that case itself.
                EXPECT_EQ(status, 11);
                EXPECT_EQ(out[0], 99);
                continue;
            }
            ASSERT_EQ(status, 0) << source.format << " -> " << target.format;
            // Only the colour channels are compared, since a three-channel source has no alpha to
            // pass on.
            for (size_t k = 0; k < 3; ++k) EXPECT_EQ(out[k], target.pixel[k]) << source.format << " -> " << target.format;
        }
    }
}

TEST(ImageUtils, RefusalsAndNulls) {
    OpenCVImageUtils utils;
    std::vector<uint8_t> in(6 * 6 * 3, 1), out(6 * 6 * 4, 5);
    ImageFrame bgr{in.data(), 6, 6, PIXEL_FORMAT_BGR};
    EXPECT_EQ(utils.color_convert(&bgr, PIXEL_FORMAT_NV21, out.data()), 11);
    EXPECT_EQ(utils.color_convert(&bgr, PIXEL_FORMAT_NV12, out.data()), 11);
    ImageFrame odd{in.data(), 6, 6, static_cast<ImagePixelFormat>(5)};
    EXPECT_EQ(utils.color_convert(&odd, PIXEL_FORMAT_BGR, out.data()), 11);
    // Holds after all three refusals above, so none of them wrote to the buffer first.
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(utils.color_convert(&bgr, PIXEL_FORMAT_RGB, nullptr), 6);
    EXPECT_EQ(utils.color_convert(nullptr, PIXEL_FORMAT_RGB, out.data()), 6);

    // Odd-sized YUV frames are refused by the image library with an exception, which the engine
    // turns into a failed conversion.
    std::vector<uint8_t> yuv(5 * 7, 16);
    ImageFrame odd_yuv{yuv.data(), 5, 5, PIXEL_FORMAT_NV21};
    // The exception leaves color_convert itself, so code that calls the engine directly has to
    // catch it.
    EXPECT_ANY_THROW(utils.color_convert(&odd_yuv, PIXEL_FORMAT_BGR, out.data()));
}

TEST(ImageUtils, FactoryAndHolder) {
    EXPECT_EQ(create_img_utils_instance(static_cast<CV_TYPE>(2)), nullptr);
    ImageUtils* made = create_img_utils_instance(CV_TYPE_OPENCV);
    ASSERT_NE(made, nullptr);
    // Takes the address of the pointer so that it can reset it to null. That makes a second
    // destroy harmless, and a null address is accepted too.
    destroy_img_utils_instance(&made);
    EXPECT_EQ(made, nullptr);
    destroy_img_utils_instance(&made);
    destroy_img_utils_instance(nullptr);

    // Without an engine the holder answers 7 instead of dereferencing null, while the shared
    // Instance() converts with no setup by the caller.
    ImageUtilsImpl empty_holder(nullptr);
    std::vector<uint8_t> in(5 * 5 * 3), out(5 * 5 * 3);
    ImageFrame frame{in.data(), 5, 5, PIXEL_FORMAT_RGB};
    EXPECT_EQ(empty_holder.color_convert(&frame, PIXEL_FORMAT_BGR, out.data()), 7);
    EXPECT_EQ(ImageUtilsImpl::Instance().color_convert(&frame, PIXEL_FORMAT_BGR, out.data()), 0);
}

TEST(ImageUtils, ResizeAndNormalisation) {
    OpenCVImageUtils utils;
    // A uniform image stays at 200 under any averaging, so the check does not depend on the
    // interpolation.
    std::vector<uint8_t> in(4 * 4 * 3, 200), out(2 * 2 * 3, 0);
    ImageFrame frame{in.data(), 4, 4, PIXEL_FORMAT_BGR};
    ASSERT_EQ(utils.resize(&frame, 2, 2, out.data()), 0);
    EXPECT_EQ(out[0], 200);
    EXPECT_EQ(utils.resize(&frame, 2, 2, nullptr), 6);

    const uint8_t src[] = {10, 20, 30, 40, 50, 60};  // two pixels
    float dst[12];
    ASSERT_EQ(utils.normalization_3_channels(src, dst, 2, 2, 1, {0, 10, 20}, {1, 2, 5}, 1.0f), 0);
    // Each value is (pixel - mean) / std, stored plane by plane: channel 1 gives (20 - 10) / 2 = 5
    // and (50 - 10) / 2 = 20. dst receives this block of six twice.
    const float expected_copy[] = {10, 40, 5, 20, 2, 8};
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(dst[c * 6 + i], expected_copy[i]);
    // One mean and one std are too few for three channels.
    EXPECT_EQ(utils.normalization_3_channels(src, dst, 1, 2, 1, {0}, {1}, 1.0f), 6);
    float flat[4];
    ASSERT_EQ(utils.normalization(src, flat, 2, 2, 1, 10.0f, 2.0f, 1.0f), 0);
    EXPECT_FLOAT_EQ(flat[0], 0.0f);
    // flat holds two copies of the first two source bytes, so its last element is (20 - 10) / 2 =
    // 5. Reading four source bytes would give (40 - 10) / 2 = 15.
    EXPECT_FLOAT_EQ(flat[3], 5.0f);
    EXPECT_EQ(utils.normalization(nullptr, flat, 1, 1, 1, 0, 1, 1), 6);
}

TEST(ImageUtils, YuvResizeScalesLumaAndChromaPlanesApart) {
    OpenCVImageUtils utils;
    // 4 x 4 NV21: luma in four uniform 2 x 2 blocks, then 2 x 2 chroma pairs (V, U).
    std::vector<uint8_t> in = {10, 10, 50, 50, 10, 10, 50, 50, 90, 90, 130, 130, 90, 90, 130, 130,
                               100, 200, 110, 190, 120, 180, 130, 170};
    // Chroma bytes are averaged by position, 115 from 100, 110, 120 and 130, and 185 from the
    // others. The expected bytes are therefore the same whichever of U and V comes first.
    for (ImagePixelFormat format : {PIXEL_FORMAT_NV21, PIXEL_FORMAT_NV12}) {
        ImageFrame frame{in.data(), 4, 4, format};
        // A 2 x 2 frame needs 4 luma bytes and 2 chroma bytes. The four 7s behind them reveal a
        // write past the end.
        std::vector<uint8_t> out(2 * 3 + 4, 7);  // 2 x 2 target, then guard bytes
        ASSERT_EQ(utils.resize(&frame, 2, 2, out.data()), 0);
        // Each luma block becomes one pixel; the four chroma pairs average into one.
        EXPECT_EQ(out, (std::vector<uint8_t>{10, 50, 90, 130, 115, 185, 7, 7, 7, 7})) << format;
        // An odd target side has no whole chroma pair.
        EXPECT_EQ(utils.resize(&frame, 3, 2, out.data()), 11) << format;
        // Zero is even but is refused all the same.
        EXPECT_EQ(utils.resize(&frame, 2, 0, out.data()), 11) << format;
    }
}

}  // namespace
}  // namespace qal_lunvek
