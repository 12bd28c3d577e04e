// One small convolutional network run through the predictor (feed, predict, fetch) and through
// OpenCV DNN directly: the difference is what the predictor and runtime layer cost.

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/dnn.hpp>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/predictor/briscalite/briscalite_predictor.h"

namespace {

constexpr int kSide = 64;

std::string conv_small_model() {
    std::ifstream in(std::string(LUNVEK_FIXTURE_DIR) + "/networks/conv_small.onnx", std::ios::binary);
    if (!in) throw std::runtime_error("conv_small.onnx not generated; build lunvek_fixture_networks");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<float> input_values() {
    std::vector<float> values(3 * kSide * kSide);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i % 251) / 251.0f;
    return values;
}

void BM_Predictor(benchmark::State& state) {
    qal_lunvek::BriscaliteIPredictor predictor;
    if (predictor.init_from_buffer({conv_small_model()}, 1, 3) != 0) {
        state.SkipWithError("init failed");
        return;
    }
    qal_lunvek::Tensor input(0);
    input.set_tensor<float>({1, 3, kSide, kSide});
    const std::vector<float> values = input_values();
    for (auto _ : state) {
        std::memcpy(input.data<float>(), values.data(), values.size() * sizeof(float));
        qal_lunvek::Tensor output(0);
        if (predictor.feed(input) != 0 || predictor.predict() != 0 || predictor.fetch(output) != 0) {
            state.SkipWithError("run failed");
            return;
        }
        benchmark::DoNotOptimize(output.data<int>());
    }
}
BENCHMARK(BM_Predictor)->Unit(benchmark::kMicrosecond);

void BM_OpenCvDnnDirect(benchmark::State& state) {
    const std::string model = conv_small_model();
    cv::dnn::Net net = cv::dnn::readNetFromONNX(model.data(), model.size());
    cv::setNumThreads(1);
    const int sizes[] = {1, 3, kSide, kSide};
    cv::Mat input(4, sizes, CV_32F);
    const std::vector<float> values = input_values();
    const std::vector<cv::String> names = {"features"};
    std::vector<float> copied;
    for (auto _ : state) {
        std::memcpy(input.ptr<float>(), values.data(), values.size() * sizeof(float));
        net.setInput(input, "image");
        std::vector<cv::Mat> outputs;
        net.forward(outputs, names);
        copied.assign(outputs[0].ptr<float>(), outputs[0].ptr<float>() + outputs[0].total());
        benchmark::DoNotOptimize(copied.data());
    }
}
BENCHMARK(BM_OpenCvDnnDirect)->Unit(benchmark::kMicrosecond);

}  // namespace
