// The first five stages of the plate pipeline over a generated resource directory with fixture
// networks: main-object detection, main classification, orientation; quality and risk stay off
// unless a case needs the risk crop.

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <map>
#include <string>
#include <vector>

#include "core/abstract_ability/abstract_ability.h"
#include "core/pipeline/pipeline.h"
#include "interface/image_frame.h"
#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

using lunvek_test::ResourceDir;

// Runs the first five pipeline stages on a small synthetic frame and checks what they leave in the
// output packet. The switch values are written into a JSON configuration, which goes into a
// resource directory together with the class names and fixture networks. A wrapper pushes the
// stages, initialises them from that directory and feeds them one frame. The directory must
// therefore be filled before the wrapper's init, and init must succeed before process. Each test
// changes a switch, the frame or the JSON text and compares the packet or the returned status.
struct Switches {
    int main_detect = 1;
    int main_classify = 1;
    int direct = 1;
    int risk = 0;
    // With -1 the classifier accepts class 2 in the first test; a class id here makes another
    // result fail the run.
    int query_card_type = -1;
    int color_norm = 0;
    float threshold = 0.9f;
    int is_rgb = 0;
};

// Detector: the red plane lights class 1 (recipe in make_networks.py). Main classifier: class =
// plane with the largest mean, planes B, G, R unless is_rgb. Orientation: means of 255 make every
// plane negative, so the fourth class (a quarter turn anticlockwise) wins.
std::string stage_json(const Switches& s) {
    // The raw string is closed and reopened around each switch, so the numbers land unquoted in
    // the JSON. The last test searches this text for exact fragments, so a change of spacing or
    // member order here must be repeated there.
    return R"({
  "hook_map": {
    "plate_vertical_preprocess": {
      "main_detect_tag": )" + std::to_string(s.main_detect) + R"(, "main_classify_tag": )" +
           std::to_string(s.main_classify) + R"(,
      "vertical_direct_tag": )" + std::to_string(s.direct) + R"(, "vertical_quality_tag": 0,
      "vertical_risk_detect_tag": )" + std::to_string(s.risk) + R"(, "color_norm_tag": )" +
           std::to_string(s.color_norm) + R"(,
      "query_card_type": )" + std::to_string(s.query_card_type) + R"(,
      "expand_ratio_x_risk": 0.25, "expand_ratio_y_risk": 0.25
    }
  },
  "ipt_map": {
    "plate_vertical_main_detect": [{
      "resize_param": {"normalize_method": "FIX_LONGER_SIDE", "target_longer_size": 128},
      "net_param": {"pool_count": 5, "heat_map_b": 0, "is_bg_exist": 1},
      "nms_param": {"nms_threshold": )" + std::to_string(s.threshold) + R"(, "nms_overlap_ratio": 0.3,
                    "nms_type": "STANDARD_NMS"}
    }],
    "plate_vertical_main_classify": [{
      "table_dict_path": "main_classes.txt",
      "flag_param": {"is_rgb": )" + std::to_string(s.is_rgb) + R"(},
      "normalize_param": {"mean_b": 0, "mean_g": 0, "mean_r": 0},
      "resize_param": {"resize_type": "KEEP", "side_type": "LONG_FIX", "size": 32},
      "pad_param": {"pad_type": "TOP_LEFT"}
    }],
    "plate_vertical_direct": [{
      "resize_param": {"normalize_method": "FIX_LONGER_SIDE", "target_longer_size": 32},
      "net_param": {"mean_r": 255, "mean_g": 255, "mean_b": 255}
    }],
    "plate_vertical_risk_detect": [{}]
  }
})";
}

// The file names must match those in stage_params() and the table path in the JSON. A test may
// overwrite plate.json afterwards, as long as it does so before init.
ResourceDir stage_resources(const Switches& s) {
    ResourceDir dir;
    dir.write_text("plate.json", stage_json(s));
    dir.write_text("main_classes.txt", "blue\ngreen\nred\nother\n");
    dir.write_network_model("detector.bin", "detector.onnx");
    dir.write_network_model("classes4.bin", "classifier_identity4.onnx");
    return dir;
}

// One model entry per stage, quality and risk included even when their switches are 0. The
// four-class network serves every stage except the detector.
std::map<std::string, std::string> stage_params() {
    return {{"object_type", "plate"},
            {"json_path", "plate.json"},
            {"model_key", lunvek_test::kResourceKeyHex},
            {"zazavezaz.maindetect.model", "detector.bin"},
            {"zazavezaz.mainclassify.model", "classes4.bin"},
            {"zazavezaz.direct.model", "classes4.bin"},
            {"zazavezaz.quality.model", "classes4.bin"},
            {"zazavezaz.risk.model", "classes4.bin"}};
}

// 256 x 128 black BGR frame with a red block at x 24-31, y 16-23: the detector finds the
// quadrilateral (8, 8) (40, 8) (40, 24) (8, 24), a 32 x 16 crop.
std::vector<uint8_t> red_block_frame() {
    std::vector<uint8_t> pixels(256 * 128 * 3, 0);
    // The loops are half open and give an 8 x 8 block. Offset 2 is the red byte of a BGR pixel:
    // (24, 16) lands at (16 * 256 + 24) * 3 + 2 = 12362.
    for (int y = 16; y < 24; ++y)
        for (int x = 24; x < 32; ++x) pixels[(y * 256 + x) * 3 + 2] = 255;
    return pixels;
}

// Owns the pipeline from construction to destruction, so it is used in place and not copied: two
// copies would destroy the same pointer.
struct StagePipeline {
    Pipeline* pipeline = Pipeline::create("zazavezaz");
    ~StagePipeline() { Pipeline::destroy(&pipeline); }
    QALStatus init(const ResourceDir& dir) {
        // The push order is the stage order, and the test with stages off relies on it when it
        // asks for abilities 0 to 2. The first refused push returns before init is tried.
        for (const char* name : {"maindetect", "mainclassify", "direct", "quality", "risk"})
            if (pipeline->push_ability(name) != QAL_OK) return QAL_ABILITY_FAILED;
        return pipeline->init(dir.path(), stage_params());
    }
    // The frame is passed by pointer with a fixed size of 256 x 128, so the vector must hold
    // exactly that many BGR pixels. It must also outlive the reads from the output packet, whose
    // images can share its memory.
    QALStatus process(std::vector<uint8_t>& pixels, PacketData& out, bool pre_filtering = true) {
        PacketData in;
        in.set_element<std::vector<ImageFrame>>("input_frames", {{pixels.data(), 256, 128, PIXEL_FORMAT_BGR}});
        in.set_element<bool>("is_pre_filtering", pre_filtering);
        return pipeline->process(in, out);
    }
};

TEST(DetectionStages, KnownObjectGivesCropInverseOrientationAndClasses) {
    ResourceDir dir = stage_resources(Switches());
    StagePipeline run;
    ASSERT_EQ(run.init(dir), QAL_OK);
    std::vector<uint8_t> pixels = red_block_frame();
    PacketData out;
    ASSERT_EQ(run.process(pixels, out), QAL_OK);

    const cv::Mat src = out.get_element<cv::Mat>("src_image", cv::Mat());
    EXPECT_EQ(src.data, pixels.data());  // shares the frame, no copy

    const cv::Mat crop = out.get_element<cv::Mat>("maindetect_output_img", cv::Mat());
    ASSERT_EQ(crop.size(), cv::Size(32, 16));
    EXPECT_EQ(crop.at<cv::Vec3b>(12, 20), cv::Vec3b(0, 0, 255));  // frame (28, 20): red
    // Crop (4, 4) is frame (12, 12), outside the red block.
    EXPECT_EQ(crop.at<cv::Vec3b>(4, 4), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(out.get_element<int>("maindetect_image_direct", -1), 0);

    const cv::Mat inverse = out.get_element<cv::Mat>("maindetect_output_img_pers_matrix_inv", cv::Mat());
    ASSERT_EQ(inverse.size(), cv::Size(3, 3));
    ASSERT_EQ(inverse.type(), CV_64F);
    std::vector<cv::Point2f> mapped;
    // The inverse matrix leads from crop to frame, here a shift by (8, 8). The second point is the
    // crop's outer corner, so (32, 16) has to reach (40, 24).
    cv::perspectiveTransform(std::vector<cv::Point2f>{{0, 0}, {32, 16}}, mapped, inverse);
    EXPECT_NEAR(mapped[0].x, 8, 1e-3);
    EXPECT_NEAR(mapped[0].y, 8, 1e-3);
    EXPECT_NEAR(mapped[1].x, 40, 1e-3);
    EXPECT_NEAR(mapped[1].y, 24, 1e-3);
    // The risk crop is written only with the risk switch on; a later test covers that side.
    EXPECT_FALSE(out.has_element("maindetect_warpped_image_risk"));

    EXPECT_EQ(out.get_element<int>("main_classify_cls_id", -1), 2);  // the R plane, third in B, G, R
    EXPECT_GT(out.get_element<float>("main_classify_score", 0.0f), 0.0f);

    EXPECT_EQ(out.get_element<int>("direct_cls_id", -1), 3);
    const cv::Mat upright = out.get_element<cv::Mat>("direct_output_img", cv::Mat());
    ASSERT_EQ(upright.size(), cv::Size(16, 32));                        // a quarter turn anticlockwise
    // An anticlockwise turn sends crop (x, y) to (y, 31 - x), 31 being the last column of the 32
    // wide crop. The matrix access takes the row first.
    EXPECT_EQ(upright.at<cv::Vec3b>(31 - 20, 12), cv::Vec3b(0, 0, 255));  // crop (20, 12) moved to (12, 11)
}

TEST(DetectionStages, ClassCheckAndChannelOrderOfTheMainClassifier) {
    std::vector<uint8_t> pixels = red_block_frame();
    struct Case {
        int query;
        int is_rgb;
        QALStatus expected;
        // The value -1 is the default given to get_element, so it stands for a missing class id.
        int cls;
    };
    // A failing stage stops the pipeline: 19, and the pipeline's output stays empty.
    const Case cases[] = {{2, 0, QAL_OK, 2}, {1, 0, QAL_ABILITY_FAILED, -1}, {0, 1, QAL_OK, 0}};
    // Red is plane 2 in B, G, R order, so query 2 passes and query 1 fails. With is_rgb the planes
    // run R, G, B, red becomes plane 0, and query 0 passes.
    for (const Case& c : cases) {
        Switches s;
        s.query_card_type = c.query;
        s.is_rgb = c.is_rgb;
        ResourceDir dir = stage_resources(s);
        StagePipeline run;
        ASSERT_EQ(run.init(dir), QAL_OK);
        PacketData out;
        EXPECT_EQ(run.process(pixels, out), c.expected) << c.query;
        EXPECT_EQ(out.get_element<int>("main_classify_cls_id", -1), c.cls) << c.query;
    }

    // Without pre-filtering the classifier stays out of the way.
    Switches s;
    // The same query failed above with pre-filtering on, so success here shows that the class
    // check did not run.
    s.query_card_type = 1;
    ResourceDir dir = stage_resources(s);
    StagePipeline run;
    ASSERT_EQ(run.init(dir), QAL_OK);
    PacketData out;
    EXPECT_EQ(run.process(pixels, out, false), QAL_OK);
    EXPECT_FALSE(out.has_element("main_classify_cls_id"));
}

TEST(DetectionStages, StagesOffPassTheFrameThrough) {
    Switches s;
    s.main_detect = 0;
    s.main_classify = 0;
    s.direct = 0;
    ResourceDir dir = stage_resources(s);
    StagePipeline run;
    ASSERT_EQ(run.init(dir), QAL_OK);
    // A stage that is switched off initialises without a predictor.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(run.pipeline->ability_at(i)->get_predictor(), nullptr);
    std::vector<uint8_t> pixels = red_block_frame();
    PacketData out;
    ASSERT_EQ(run.process(pixels, out), QAL_OK);
    const cv::Mat crop = out.get_element<cv::Mat>("maindetect_output_img", cv::Mat());
    // The detector hands on the frame itself as its crop, same memory and full size, so the
    // following stages still find their input. The orientation output below is the same buffer
    // again.
    EXPECT_EQ(crop.data, pixels.data());
    EXPECT_EQ(crop.size(), cv::Size(256, 128));
    EXPECT_EQ(out.get_element<cv::Mat>("direct_output_img", cv::Mat()).data, pixels.data());
    // Results that only a network run can give stay absent instead of being filled with defaults.
    EXPECT_FALSE(out.has_element("direct_cls_id"));
    EXPECT_FALSE(out.has_element("maindetect_image_direct"));
}

TEST(DetectionStages, NoBoxStopsThePipeline) {
    Switches s;
    s.threshold = 2.0f;  // above every score
    ResourceDir dir = stage_resources(s);
    StagePipeline run;
    ASSERT_EQ(run.init(dir), QAL_OK);
    std::vector<uint8_t> pixels = red_block_frame();
    PacketData out;
    EXPECT_EQ(run.process(pixels, out), QAL_ABILITY_FAILED);
    // The failure leaves no crop behind, so callers must look at the status before reading the
    // packet.
    EXPECT_FALSE(out.has_element("maindetect_output_img"));
}

TEST(DetectionStages, RiskCropAndColourCorrectionOnAPrivateCopy) {
    Switches s;
    s.risk = 1;
    s.color_norm = 1;
    ResourceDir dir = stage_resources(s);
    StagePipeline run;
    ASSERT_EQ(run.init(dir), QAL_OK);
    // A strong blue cast over the whole frame: the correction has something to change.
    std::vector<uint8_t> pixels = red_block_frame();
    // Steps over whole pixels of three bytes. Background pixels become (200, 100, 60), while the
    // block keeps its red of 255 and still stands out in the plane the detector looks at.
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = 200;
        pixels[i + 1] = 100;
        if (pixels[i + 2] == 0) pixels[i + 2] = 60;
    }
    // Taken after the cast and before the run, so the comparison below shows only what the
    // pipeline changed.
    const std::vector<uint8_t> before = pixels;
    PacketData out;
    EXPECT_EQ(run.process(pixels, out), QAL_OK);
    EXPECT_EQ(pixels, before);  // the caller's frame is never written
    const cv::Mat src = out.get_element<cv::Mat>("src_image", cv::Mat());
    ASSERT_EQ(src.size(), cv::Size(256, 128));
    // With colour correction on, the source image is a separate buffer, unlike in the first test
    // where it shares the frame.
    EXPECT_NE(src.data, pixels.data());
    EXPECT_NE(src.at<cv::Vec3b>(0, 0), cv::Vec3b(200, 100, 60));  // corrected
    EXPECT_FALSE(out.get_element<cv::Mat>("maindetect_warpped_image_risk", cv::Mat()).empty());
    // The risk crop comes with its own 3 x 3 inverse matrix, apart from the one of the main crop.
    EXPECT_EQ(out.get_element<cv::Mat>("maindetect_pers_matrix_inv_risk", cv::Mat()).size(), cv::Size(3, 3));
}

TEST(DetectionStages, ConfigurationThatWouldMakeSizesUndefinedFailsInit) {
    struct Case {
        const char* name;
        // Must occur in the JSON exactly as written, since the first match is replaced. The
        // opening quote in the "size" fragment keeps it from matching inside "target_longer_size".
        const char* from;
        const char* to;
    };
    // Each case spoils one setting of an otherwise valid configuration. For the second, 128 is a
    // multiple of 2^5 = 32 and 120 is not.
    const Case cases[] = {
        {"pool_count beyond 30", R"("pool_count": 5)", R"("pool_count": 31)"},
        {"target not divisible", R"("target_longer_size": 128})", R"("target_longer_size": 120})"},
        {"classifier size unset", R"("size": 32)", R"("size": -1)"},
        {"zero deviation", R"("mean_r": 255,)", R"("mean_r": 255, "std_g": 0,)"},
        {"class names missing", R"("table_dict_path": "main_classes.txt",)", ""},
    };
    for (const Case& c : cases) {
        ResourceDir dir = stage_resources(Switches());
        std::string json = stage_json(Switches());
        const size_t at = json.find(c.from);
        // Stops the test when a fragment no longer matches; replace would throw on npos.
        ASSERT_NE(at, std::string::npos) << c.name;
        json.replace(at, std::string(c.from).size(), c.to);
        // Overwrites the valid file written by stage_resources(), which has to happen before init
        // reads it.
        dir.write_text("plate.json", json);
        StagePipeline run;
        EXPECT_EQ(run.init(dir), QAL_ABILITY_CONFIG_INVALID) << c.name;
    }
}

}  // namespace
}  // namespace qal_lunvek
