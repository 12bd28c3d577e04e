// One small convolutional network run through the predictor (feed, predict, fetch) and through
// OpenCV DNN directly (setInput, forward, the output copied out as fetch copies it): the
// difference is what the predictor and runtime layer cost. The argument is the input side:
// {1, 3, side, side}. BM_PredictorVsOpenCvDnn runs both in turn in each iteration and reports
// the medians' ingredients as counters: predictor_us, direct_us and their ratio.

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/dnn.hpp>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/predictor/briscalite/briscalite_predictor.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string conv_small_model() {
    std::ifstream in(std::string(LUNVEK_FIXTURE_DIR) + "/networks/conv_small.onnx", std::ios::binary);
    if (!in) throw std::runtime_error("conv_small.onnx not generated; build lunvek_fixture_networks");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<float> input_values(int side) {
    std::vector<float> values(3 * static_cast<size_t>(side) * static_cast<size_t>(side));
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i % 251) / 251.0f;
    return values;
}

// The predictor as a stage uses it: one input and one output tensor kept across runs.
class PredictorRun {
public:
    explicit PredictorRun(int side) : values(input_values(side)) {
        if (predictor.init_from_buffer({conv_small_model()}, 1, 3) != 0) throw std::runtime_error("init failed");
        input.set_tensor<float>({1, 3, side, side});
    }
    bool run() {
        std::memcpy(input.data<float>(), values.data(), values.size() * sizeof(float));
        if (predictor.feed(input) != 0 || predictor.predict() != 0 || predictor.fetch(output) != 0) return false;
        benchmark::DoNotOptimize(output.data<int>());
        return true;
    }

private:
    qal_lunvek::BriscaliteIPredictor predictor;
    qal_lunvek::Tensor input{0};
    qal_lunvek::Tensor output{0};
    const std::vector<float> values;
};

class DirectRun {
public:
    explicit DirectRun(int side) : values(input_values(side)) {
        const std::string model = conv_small_model();
        net = cv::dnn::readNetFromONNX(model.data(), model.size());
        const int sizes[] = {1, 3, side, side};
        input.create(4, sizes, CV_32F);
    }
    void run() {
        std::memcpy(input.ptr<float>(), values.data(), values.size() * sizeof(float));
        net.setInput(input, "image");
        net.forward(outputs, names);
        copied.assign(outputs[0].ptr<float>(), outputs[0].ptr<float>() + outputs[0].total());
        benchmark::DoNotOptimize(copied.data());
    }

private:
    cv::dnn::Net net;
    cv::Mat input;
    const std::vector<float> values;
    const std::vector<cv::String> names = {"features"};
    std::vector<cv::Mat> outputs;
    std::vector<float> copied;
};

void BM_Predictor(benchmark::State& state) {
    PredictorRun run(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!run.run()) {
            state.SkipWithError("run failed");
            return;
        }
    }
}
BENCHMARK(BM_Predictor)->Arg(64)->Arg(640)->Unit(benchmark::kMicrosecond);

void BM_OpenCvDnnDirect(benchmark::State& state) {
    cv::setNumThreads(1);  // as the predictor's init_from_buffer(..., 1, ...) sets it
    DirectRun run(static_cast<int>(state.range(0)));
    for (auto _ : state) run.run();
}
BENCHMARK(BM_OpenCvDnnDirect)->Arg(64)->Arg(640)->Unit(benchmark::kMicrosecond);

void BM_PredictorVsOpenCvDnn(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    PredictorRun predictor(side);
    DirectRun direct(side);
    predictor.run();  // warm-up of both
    direct.run();
    double predictor_seconds = 0.0;
    double direct_seconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!predictor.run()) {
            state.SkipWithError("run failed");
            return;
        }
        const auto middle = Clock::now();
        direct.run();
        const auto end = Clock::now();
        predictor_seconds += std::chrono::duration<double>(middle - start).count();
        direct_seconds += std::chrono::duration<double>(end - middle).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["predictor_us"] = benchmark::Counter(predictor_seconds * 1e6 / n);
    state.counters["direct_us"] = benchmark::Counter(direct_seconds * 1e6 / n);
    state.counters["ratio"] = benchmark::Counter(direct_seconds > 0.0 ? predictor_seconds / direct_seconds : 0.0);
}
BENCHMARK(BM_PredictorVsOpenCvDnn)->Arg(640)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
