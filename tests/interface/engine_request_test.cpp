/*
 * Sends frames through Engine and checks what arrives at a stage: the size limits, conversion to
 * BGR, buffer reuse, error statuses and the pipeline map. A probe stage stands in for the real
 * ones and records the frames it is given, so no model or resource directory is needed. Requests
 * run through process with the pipeline name "probe", and the tests then compare the recorded
 * pointers, sizes and pixels with the caller's.
 */
#include "interface/engine.h"

#include <gtest/gtest.h>

#include "core/abstract_ability/abstract_ability.h"
#include "core/pipeline/pipeline.h"

namespace qal_lunvek {
namespace {

TEST(EngineRequest, FrameSizeChecks) {
    struct Case {
        int32_t width, height;
        int expected;
    };
    // Both sides must lie within 5 to 10240, and the longer must be less than 50 times the
    // shorter. 10240 / 205 is about 49.95 and passes, while 10240 / 204 is about 50.2 and fails.
    // 250 / 5 is exactly 50 and is refused too.
    const Case cases[] = {
        {5, 5, 0},        {4, 100, 6},     {100, 4, 6},      {10240, 205, 0}, {10240, 204, 6},
        {205, 10240, 0},  {204, 10240, 6}, {10241, 5000, 6}, {5000, 10241, 6}, {-5, 10, 6},
        {640, 480, 0},    {249, 5, 0},     {250, 5, 6},
    };
    for (const auto& c : cases) {
        // The pixel pointer is null and good sizes still return 0, so check_frame judges
        // dimensions only.
        ImageFrame frame{nullptr, c.width, c.height, PIXEL_FORMAT_BGR};
        EXPECT_EQ(Engine::check_frame("zazavezaz", frame), c.expected) << c.width << "x" << c.height;
    }
}

// Records the frames a request delivers and publishes their count.
class FrameProbe : public AbstractAbility {
public:
    FrameProbe() : AbstractAbility("probe") {}
    QALStatus pre_process(const PacketData& in, PacketData&) override {
        // The second argument is the value used when the element is absent, so a missing list
        // looks like an empty one.
        frames = in.get_element<std::vector<ImageFrame>>("input_frames", {});
        pre_filtering = in.get_element<bool>("is_pre_filtering", false);
        // ImageFrame holds only a pointer, and the buffer behind it may be overwritten by a later
        // request, so the first pixel is copied while the request runs.
        if (!frames.empty() && frames[0].data != nullptr)
            first_pixel.assign(frames[0].data, frames[0].data + 3);
        return QAL_OK;
    }
    QALStatus process(PacketData&) override { return QAL_OK; }
    QALStatus post_process(const PacketData&, PacketData& out) override {
        out.set_element<int>("frame_count", static_cast<int>(frames.size()));
        return QAL_OK;
    }
    std::vector<ImageFrame> frames;
    bool pre_filtering = false;
    std::vector<uint8_t> first_pixel;
};

// Sets up an engine with one pipeline that holds only the probe. The stage is handed over through
// adopt_ability, so nothing here deletes it, and the pointer is kept just to read what was
// recorded.
struct ProbeEngine {
    ProbeEngine() {
        engine.insert_pipeline("probe");
        probe = new FrameProbe();
        engine.get_pipeline("probe")->adopt_ability(probe);
    }
    Engine engine;
    FrameProbe* probe = nullptr;
};

TEST(EngineRequest, ConvertsOtherFormatsAndUsesBgrInPlace) {
    ProbeEngine e;
    std::vector<uint8_t> rgb(6 * 6 * 3);
    // Three different channel values make a swap visible: RGB 1, 2, 3 has to arrive as 3, 2, 1.
    for (size_t i = 0; i < rgb.size(); i += 3) { rgb[i] = 1; rgb[i + 1] = 2; rgb[i + 2] = 3; }
    std::vector<uint8_t> bgr(6 * 6 * 3, 9);
    const std::vector<uint8_t> rgb_before = rgb;
    std::vector<ImageFrame> frames = {{rgb.data(), 6, 6, PIXEL_FORMAT_RGB}, {bgr.data(), 6, 6, PIXEL_FORMAT_BGR}};
    PacketData out;
    ASSERT_EQ(e.engine.process("probe", frames, ImageOrientation{}, true, out), 0);
    ASSERT_EQ(e.probe->frames.size(), 2u);
    EXPECT_EQ(e.probe->frames[0].format, PIXEL_FORMAT_BGR);
    EXPECT_NE(e.probe->frames[0].data, rgb.data());
    EXPECT_EQ(e.probe->first_pixel, (std::vector<uint8_t>{3, 2, 1}));
    EXPECT_EQ(e.probe->frames[1].data, bgr.data());  // BGR frames are not copied
    EXPECT_TRUE(e.probe->pre_filtering);
    EXPECT_EQ(rgb, rgb_before);  // the caller's pixels are never written
    EXPECT_EQ(out.get_element<int>("frame_count", -1), 2);

    // NV21 of 640 x 480 arrives as 640 x 480 BGR.
    std::vector<uint8_t> nv21(640 * 720, 128);
    // NV21 has a full luma plane and a half-size chroma plane, 640 * 480 * 3 / 2 bytes, which
    // equals the 640 * 720 allocated. The height passed is that of the picture, 480, not the 720
    // rows of the buffer.
    frames = {{nv21.data(), 640, 480, PIXEL_FORMAT_NV21}};
    ASSERT_EQ(e.engine.process("probe", frames, ImageOrientation{}, false, out), 0);
    EXPECT_EQ(e.probe->frames[0].width, 640);
    EXPECT_EQ(e.probe->frames[0].height, 480);
    EXPECT_EQ(e.probe->frames[0].format, PIXEL_FORMAT_BGR);

    // An empty list reaches the pipeline.
    ASSERT_EQ(e.engine.process("probe", {}, ImageOrientation{}, false, out), 0);
    EXPECT_EQ(out.get_element<int>("frame_count", -1), 0);
}

TEST(EngineRequest, KeepsItsConversionBufferWhileTheFrameSizeStays) {
    ProbeEngine e;
    PacketData out;
    // Sends one square RGB frame and returns the address the stage saw. Raising the third byte by
    // 2 makes the first pixel 10, 10, 12, which arrives as 12, 10, 10, so stale pixels or a missed
    // swap would show. The address is only compared, not read through.
    auto request = [&](int side, uint8_t first) {
        std::vector<uint8_t> rgb(static_cast<size_t>(side) * side * 3, first);
        rgb[2] = static_cast<uint8_t>(first + 2);
        const std::vector<ImageFrame> frames = {{rgb.data(), side, side, PIXEL_FORMAT_RGB}};
        EXPECT_EQ(e.engine.process("probe", frames, ImageOrientation{}, false, out), 0);
        EXPECT_EQ(e.probe->first_pixel, (std::vector<uint8_t>{static_cast<uint8_t>(first + 2), first, first}));
        return e.probe->frames.empty() ? nullptr : e.probe->frames[0].data;
    };
    const unsigned char* first = request(8, 10);
    EXPECT_EQ(request(8, 20), first);  // same size: the same buffer, the new pixels
    request(64, 30);                   // larger: a buffer that holds it
    // Going back to a smaller frame has to deliver the right pixels, but whether the buffer moves
    // is left open.
    request(6, 40);
}

TEST(EngineRequest, FailureStatuses) {
    ProbeEngine e;
    std::vector<uint8_t> pixels(10 * 10 * 4, 0);
    PacketData out;
    const ImageOrientation any{};
    struct Case {
        const char* what;
        std::vector<ImageFrame> frames;
        const char* pipeline;
        int expected;
    };
    // Unusable formats or YUV data give 22, bad arguments or sizes give 6, and an unknown pipeline
    // gives 7. Null pixels give 22 for NV21 but 6 for BGR, which needs no conversion. A bad second
    // frame fails the whole request, although the first one is good.
    const Case cases[] = {
        {"unknown format", {{pixels.data(), 10, 10, static_cast<ImagePixelFormat>(3)}}, "probe", 22},
        {"null pixels of a YUV frame", {{nullptr, 10, 10, PIXEL_FORMAT_NV21}}, "probe", 22},
        {"odd YUV size", {{pixels.data(), 9, 9, PIXEL_FORMAT_NV12}}, "probe", 22},
        {"null pixels of a BGR frame", {{nullptr, 10, 10, PIXEL_FORMAT_BGR}}, "probe", 6},
        {"second frame too small", {{pixels.data(), 10, 10, PIXEL_FORMAT_RGB}, {pixels.data(), 4, 10, PIXEL_FORMAT_RGB}}, "probe", 6},
        {"empty pipeline name", {{pixels.data(), 10, 10, PIXEL_FORMAT_BGR}}, "", 6},
        {"no such pipeline", {{pixels.data(), 10, 10, PIXEL_FORMAT_BGR}}, "missing", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(e.engine.process(c.pipeline, c.frames, any, false, out), c.expected) << c.what;
    }
    EXPECT_TRUE(e.probe->frames.empty());  // no failed request reached the stage

    std::vector<general_vertical_kv_ret> results(1);
    // This entry point uses the "zazavezaz" pipeline, which the probe engine does not have, hence
    // 7. The vector starts with one element so that a cleared or resized result would be noticed.
    EXPECT_EQ(e.engine.process_lunveksdkplate({{pixels.data(), 10, 10, PIXEL_FORMAT_BGR}}, any, false, results), 7);
    EXPECT_EQ(results.size(), 1u);  // left as it was
}

TEST(EngineRequest, PipelineMapRules) {
    Engine engine;
    EXPECT_EQ(engine.insert_pipeline(""), 6);
    EXPECT_EQ(engine.erase_pipeline(""), 6);
    EXPECT_EQ(engine.erase_pipeline("none"), 8);
    EXPECT_EQ(engine.insert_pipeline("p"), 0);
    Pipeline* first = engine.get_pipeline("p");
    // Inserting a name that exists succeeds and keeps the pipeline already there, so pointers to
    // it stay valid and its stages are not lost.
    EXPECT_EQ(engine.insert_pipeline("p"), 0);
    EXPECT_EQ(engine.get_pipeline("p"), first);
    EXPECT_EQ(engine.erase_pipeline("p"), 0);
    EXPECT_EQ(engine.get_pipeline("p"), nullptr);

    // configure_pipeline creates the pipeline and its 13 stages without init or any resource
    // directory.
    EXPECT_EQ(engine.configure_pipeline(), 0);
    ASSERT_NE(engine.get_pipeline("zazavezaz"), nullptr);
    EXPECT_EQ(engine.get_pipeline("zazavezaz")->ability_count(), 13u);
    EXPECT_EQ(engine.get_pipeline("zazavezaz")->ability_at(12)->get_name(), "postprocess");
    EXPECT_EQ(engine.uninit(), 0);
    EXPECT_EQ(engine.uninit(), 0);
    EXPECT_EQ(engine.get_pipeline("zazavezaz"), nullptr);
}

}  // namespace
}  // namespace qal_lunvek
