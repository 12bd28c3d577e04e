// Frame conversion to BGR through the engine's image utility, next to cv::cvtColor on the same
// buffers: the wrapper should cost nothing measurable.

#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include <vector>

#include "core/image_process/image_utils_impl.h"
#include "core/image_process/opencv/opencv_image_utils.h"

namespace {

using namespace qal_lunvek;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Frame {
    // The frame member points into bytes, so the object must outlive any use of it, and a copied
    // Frame would still point at the first one's buffer.
    explicit Frame(ImagePixelFormat format)
        : bytes(image_frame_byte_count(format, kWidth, kHeight), 128), out(static_cast<size_t>(kWidth) * kHeight * 3) {
        // The cast keeps the low byte, so index 9 gives 279 - 256 = 23. The pattern repeats every
        // 256 bytes and is the same in both benchmarks.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31);
        frame = ImageFrame{bytes.data(), kWidth, kHeight, format};
    }
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> out;
    ImageFrame frame;
};

void BM_EngineConvert(benchmark::State& state) {
    Frame f(static_cast<ImagePixelFormat>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageUtilsImpl::Instance().color_convert(&f.frame, PIXEL_FORMAT_BGR, f.out.data()));
        benchmark::ClobberMemory();
    }
    // Counts the BGR output, 1920 x 1080 x 3 = 6,220,800 bytes, whatever the input format, so
    // rates compare across formats.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.out.size()));
}

void BM_OpenCvConvert(benchmark::State& state) {
    const auto format = static_cast<ImagePixelFormat>(state.range(0));
    Frame f(format);
    // The semi-planar formats store 1080 luma rows followed by 540 rows of interleaved chroma,
    // which OpenCV expects as one image of 1620 rows.
    const int rows = (format == PIXEL_FORMAT_NV21 || format == PIXEL_FORMAT_NV12) ? kHeight * 3 / 2 : kHeight;
    cv::Mat src(rows, kWidth, image_type_of(format), f.bytes.data());
    // The size and type already match the result, so cvtColor writes into f.out instead of
    // allocating.
    cv::Mat dst(kHeight, kWidth, CV_8UC3, f.out.data());
    const int code = color_conversion_code(format, PIXEL_FORMAT_BGR);
    for (auto _ : state) {
        cv::cvtColor(src, dst, code);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.out.size()));
}

#define FORMATS                                                                                               \
    ->Arg(PIXEL_FORMAT_NV21)->Arg(PIXEL_FORMAT_NV12)->Arg(PIXEL_FORMAT_RGBA)->Arg(PIXEL_FORMAT_BGRA)         \
        ->Arg(PIXEL_FORMAT_RGB)->ArgName("format")

BENCHMARK(BM_EngineConvert) FORMATS;
BENCHMARK(BM_OpenCvConvert) FORMATS;

}  // namespace
