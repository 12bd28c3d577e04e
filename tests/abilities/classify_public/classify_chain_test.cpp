/*
 * Checks the classifier's image preparation, the check of its settings and the reader of class
 * names. The image tests use single-colour crops, so the expected output values follow from the
 * mean and deviation alone, while sizes are compared apart from them. The settings test calls only
 * check_classify_param, and the reader test goes through a real file because line endings matter
 * there.
 */
#include "abilities/classify_public/classify_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "abilities/classify_public/class_name_table.h"
#include "support/child_process.h"

namespace qal_lunvek {
namespace {

using classify::ClassifyParam;

TEST(ClassifyChain, ResizePadCropAndNormalise) {
    const cv::Mat crop(50, 100, CV_8UC3, cv::Scalar(10, 20, 30));
    struct Case {
        const char* name;
        ResizeType resize;
        SideType side;
        bool is_pad, is_crop, is_resize;
        cv::Size expected;
    };
    // The crop is 100 x 50 and size is 40. Fixing the longer side gives 40 x 20, which the pad
    // fills up to 40 x 40. Fixing the shorter side gives 80 x 40, from which 30 x 30 is cut.
    // Without a resize the pad is skipped as well, although is_pad is set.
    const std::vector<Case> cases = {
        {"keep ratio, pad to a square", ResizeType::KEEP_RATIO, SideType::LONG_FIX, true, false, true, {40, 40}},
        {"keep ratio, no pad", ResizeType::KEEP_RATIO, SideType::LONG_FIX, false, false, true, {40, 20}},
        {"square resize skips the pad", ResizeType::FIX, SideType::LONG_FIX, true, false, true, {40, 40}},
        {"shorter side fixed, then cut", ResizeType::KEEP_RATIO, SideType::SHORT_FIX, false, true, true, {30, 30}},
        {"no resize: own size", ResizeType::KEEP_RATIO, SideType::LONG_FIX, true, false, false, {100, 50}},
    };
    for (const Case& c : cases) {
        ClassifyParam p;
        p.size = 40;
        p.crop_size = 30;
        p.resize_type = c.resize;
        p.side_type = c.side;
        p.is_pad = c.is_pad;
        p.is_crop = c.is_crop;
        p.is_resize = c.is_resize;
        cv::Mat out;
        ASSERT_EQ(classify::classify_preprocess(crop, p, out), QAL_OK) << c.name;
        EXPECT_EQ(out.size(), c.expected) << c.name;
        ASSERT_EQ(out.type(), CV_32FC3) << c.name;
        // Defaults: each channel less its mean, B first.
        EXPECT_NEAR(out.at<cv::Vec3f>(0, 0)[0], 10 - 103.94f, 1e-3) << c.name;
        EXPECT_NEAR(out.at<cv::Vec3f>(0, 0)[2], 30 - 123.68f, 1e-3) << c.name;
    }
}

TEST(ClassifyChain, GreyScaleAndTheCallersImageStaysUntouched) {
    cv::Mat crop(8, 8, CV_8UC3, cv::Scalar(255, 255, 255));
    const cv::Mat before = crop.clone();
    ClassifyParam p;
    p.is_resize = false;
    p.is_color = false;
    // White is scaled from 255 to 1, and (1 - 0.5) / 0.5 = 1 is the value expected in the single
    // grey channel.
    p.is_scale = true;
    p.mean = {0.5f, 0.5f, 0.5f};
    p.std = {0.5f, 0.5f, 0.5f};
    cv::Mat out;
    ASSERT_EQ(classify::classify_preprocess(crop, p, out), QAL_OK);
    ASSERT_EQ(out.type(), CV_32FC1);
    EXPECT_NEAR(out.at<float>(3, 3), 1.0f, 1e-5);
    // A largest difference of 0 proves that the steps worked on their own copy of the pixels.
    EXPECT_EQ(cv::norm(crop, before, cv::NORM_INF), 0.0);

    // out still holds the grey image here, so the check below shows that a failure empties it.
    EXPECT_EQ(classify::classify_preprocess(cv::Mat(), ClassifyParam(), out), QAL_IMAGE_TOO_SMALL);
    EXPECT_TRUE(out.empty());
    p.is_resize = true;
    // At this stage a size of -1 is reported as an image that is too small; check_classify_param
    // reports the same setting as an invalid configuration.
    p.size = -1;
    EXPECT_EQ(classify::classify_preprocess(crop, p, out), QAL_IMAGE_TOO_SMALL);
}

// A setting is refused only when a step that is switched on would use it. The crop size therefore
// matters only when cropping with the shorter side fixed, and the deviations only when
// normalising. NaN has its own rows because it compares unequal to zero, so a test for zero alone
// would let it through.
TEST(ClassifyChain, SettingsTheChainCannotRunWithFailInit) {
    struct Case {
        const char* name;
        int size, crop_size;
        bool is_resize, is_crop;
        SideType side;
        float std0;
        QALStatus expected;
        bool normalise = true;
    };
    const std::vector<Case> cases = {
        {"size unset while resizing", -1, -1, true, false, SideType::LONG_FIX, 1, QAL_ABILITY_CONFIG_INVALID},
        {"size unset, no resize", -1, -1, false, false, SideType::LONG_FIX, 1, QAL_OK},
        {"crop size unset while cropping", 32, -1, true, true, SideType::SHORT_FIX, 1, QAL_ABILITY_CONFIG_INVALID},
        {"crop size unset, pad branch", 32, -1, true, true, SideType::LONG_FIX, 1, QAL_OK},
        {"size too large", 100000, -1, true, false, SideType::LONG_FIX, 1, QAL_ABILITY_CONFIG_INVALID},
        {"zero deviation", 32, -1, true, false, SideType::LONG_FIX, 0, QAL_ABILITY_CONFIG_INVALID},
        {"NaN deviation", 32, -1, true, false, SideType::LONG_FIX, NAN, QAL_ABILITY_CONFIG_INVALID},
        // Without normalisation the deviations are never used.
        {"zero deviation unused", 32, -1, true, false, SideType::LONG_FIX, 0, QAL_OK, false},
        {"NaN deviation unused", 32, -1, true, false, SideType::LONG_FIX, NAN, QAL_OK, false},
    };
    for (const Case& c : cases) {
        ClassifyParam p;
        p.size = c.size;
        p.crop_size = c.crop_size;
        p.is_resize = c.is_resize;
        p.is_crop = c.is_crop;
        p.side_type = c.side;
        // Only the first channel gets the tested deviation, so one bad channel is enough for a
        // refusal.
        p.std[0] = c.std0;
        p.is_normalize = c.normalise;
        EXPECT_EQ(classify::check_classify_param("mainclassify", p), c.expected) << c.name;
    }
}

TEST(ClassNameTable, SkipsEmptyLinesAndKeepsCarriageReturns) {
    const lunvek_test::TempDir dir_folder;
    const std::string dir = dir_folder.path();
    const std::string path = dir + "/classes.txt";
    // Binary mode stops the C library from translating line ends on platforms that do so.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("card\r\n\nplate\n", f);
    std::fclose(f);
    // Names are appended to what the list already holds, so a caller wanting only the file's names
    // must pass an empty list.
    std::vector<std::string> names = {"kept"};
    EXPECT_EQ(read_class_name_lines(path, names), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "card\r", "plate"}));
    // A file that cannot be opened gives -1 and leaves the list at its three names.
    EXPECT_EQ(read_class_name_lines(dir + "/missing.txt", names), -1);
    EXPECT_EQ(names.size(), 3u);
}

}  // namespace
}  // namespace qal_lunvek
