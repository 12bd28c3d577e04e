// One whole plate request through the engine on the bundled 1280 x 720 synthetic frame with the
// bundled demonstration resources, next to the same networks run directly in OpenCV DNN on the
// inputs the request gave them, in the same run.
//
// Between requests every network's input slots are marked unwritten (resized to no elements);
// a stage that runs writes them again, so the networks found with written inputs after a
// request are the ones that ran. Each of them is then run once more, untimed for the request:
// through its predictor ("runtime_ms", the runtime layer's cost included) and as a plain
// cv::dnn::Net read from the same model body, fed copies of the same inputs with setInput and
// run with forward ("direct_ms"). "ratio" is the request time over direct_ms; "networks" counts
// the networks that ran (each runs once per request on this frame).

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "briscalite/brisca_api.h"
#include "core/abstract_ability/abstract_ability.h"
#include "core/pipeline/pipeline.h"
#include "core/predictor/briscalite/briscalite_predictor.h"
#include "core/utils/model_header_parser.h"
#include "core/utils/model_key.h"
#include "interface/configure_ini.h"
#include "interface/engine.h"

namespace {

using namespace qal_lunvek;
namespace lite = brisca::lite_api_qalocr;
using Clock = std::chrono::steady_clock;

constexpr const char* kPipeline = "zazavezaz";

std::vector<uint8_t> demo_frame(const std::string& dir) {
    std::ifstream in(dir + "/frames/plate_one.bgr", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The model body a stage's predictor was built from, read as the engine reads it.
bool stage_model_body(const std::string& dir, const ConfigureIni& ini, const std::string& stage, std::string& body) {
    const auto table = ini.pipelines.find(kPipeline);
    const auto key_hex = ini.common.find("model_key");
    if (table == ini.pipelines.end() || key_hex == ini.common.end()) return false;
    const auto model = table->second.find(std::string(kPipeline) + "." + stage + ".model");
    if (model == table->second.end()) return false;
    ModelKey key;
    std::string error;
    if (!ModelKey::from_hex(key_hex->second, key, error)) return false;
    ModelHeaderParser parser(dir + "/" + model->second, key);
    if (parser.process() != 0 || parser.body_size() < 0) return false;
    std::string model_len, params_len;
    parser.get_header_value("model_len", model_len);
    parser.get_header_value("params_len", params_len);
    std::vector<std::string> buffers;
    if (!AbstractAbility::cut_model_buffers(parser.body_data(), static_cast<size_t>(parser.body_size()),
                                            model_len.empty() ? -1 : std::atoi(model_len.c_str()),
                                            params_len.empty() ? 0 : std::atoi(params_len.c_str()), buffers))
        return false;
    body = buffers[0];
    return true;
}

// An input slot's elements as the blob the runtime layer hands OpenCV (float, or int32 for the
// integer precisions), copied; empty when the slot was not written.
cv::Mat slot_blob(const lite::Tensor& slot) {
    const lite::shape_t shape = slot.shape();
    std::vector<int> sizes(shape.begin(), shape.end());
    if (sizes.empty()) sizes.push_back(1);
    const int dims = static_cast<int>(sizes.size());
    switch (slot.precision()) {
    case lite::PrecisionType::kFloat:
        if (const float* d = slot.data<float>()) return cv::Mat(dims, sizes.data(), CV_32F, const_cast<float*>(d)).clone();
        break;
    case lite::PrecisionType::kInt32:
        if (const int32_t* d = slot.data<int32_t>())
            return cv::Mat(dims, sizes.data(), CV_32S, const_cast<int32_t*>(d)).clone();
        break;
    case lite::PrecisionType::kInt64:
        if (const int64_t* d = slot.data<int64_t>()) {
            cv::Mat narrowed(dims, sizes.data(), CV_32S);
            for (size_t k = 0; k < narrowed.total(); ++k) narrowed.ptr<int32_t>()[k] = static_cast<int32_t>(d[k]);
            return narrowed;
        }
        break;
    case lite::PrecisionType::kUInt8:
        if (const uint8_t* d = slot.data<uint8_t>()) {
            cv::Mat values;
            cv::Mat(dims, sizes.data(), CV_8U, const_cast<uint8_t*>(d)).convertTo(values, CV_32F);
            return values;
        }
        break;
    default: break;
    }
    return cv::Mat();
}

struct StageNetwork {
    std::string stage;
    IPredictor* predictor = nullptr;
    std::shared_ptr<lite::BriscaPredictor> runtime;
    cv::dnn::Net direct;
    std::vector<std::string> input_names;
    std::vector<cv::String> output_names;
};

bool load_stage_networks(Engine& engine, const std::string& dir, std::vector<StageNetwork>& networks) {
    ConfigureIni ini;
    if (read_configure_ini(dir + "/configure.ini", ini) != ConfigureIniRead::ok) return false;
    Pipeline* pipeline = engine.get_pipeline(kPipeline);
    if (pipeline == nullptr) return false;
    for (size_t i = 0; i < pipeline->ability_count(); ++i) {
        AbstractAbility* ability = pipeline->ability_at(i);
        auto* predictor = dynamic_cast<BriscaliteIPredictor*>(ability->get_predictor());
        if (predictor == nullptr || !predictor->get_runtime_predictor()) continue;
        StageNetwork network;
        network.stage = ability->get_name();
        network.predictor = predictor;
        network.runtime = predictor->get_runtime_predictor();
        std::string body;
        if (!stage_model_body(dir, ini, network.stage, body)) return false;
        network.direct = cv::dnn::readNetFromONNX(body.data(), body.size());
        network.input_names = network.runtime->GetInputNames();
        for (const std::string& name : network.runtime->GetOutputNames()) network.output_names.push_back(name);
        networks.push_back(std::move(network));
    }
    return !networks.empty();
}

void mark_inputs_unwritten(const std::vector<StageNetwork>& networks) {
    for (const StageNetwork& network : networks)
        for (int i = 0; i < network.runtime->GetInputCount(); ++i) network.runtime->GetInput(i)->Resize({0});
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_PlateRequestVsOpenCvDnn(benchmark::State& state) {
    const std::string dir = LUNVEK_DEMO_DIR;
    std::vector<uint8_t> pixels = demo_frame(dir);
    if (pixels.size() != 1280u * 720u * 3u) {
        state.SkipWithError("bundled frame missing");
        return;
    }
    Engine engine;
    if (engine.init(dir) != 0) {
        state.SkipWithError("engine init failed");
        return;
    }
    std::vector<StageNetwork> networks;
    if (!load_stage_networks(engine, dir, networks)) {
        state.SkipWithError("stage networks not readable");
        return;
    }
    const std::vector<ImageFrame> frames = {{pixels.data(), 1280, 720, PIXEL_FORMAT_BGR}};

    double request_seconds = 0.0;
    double runtime_seconds = 0.0;
    double direct_seconds = 0.0;
    size_t ran = 0;
    size_t plates = 0;
    // One request and one direct run of each network that ran, timed; the first call of each
    // (warm-up) is left out.
    auto paired_run = [&](bool record) {
        mark_inputs_unwritten(networks);
        const auto start = Clock::now();
        std::vector<general_vertical_kv_ret> results;
        if (engine.process_lunveksdkplate(frames, ImageOrientation{}, false, results) != 0) return false;
        const double request = seconds_since(start);
        plates = results.empty() ? 0 : results[0].fields["plate_number"].size();
        ran = 0;
        double runtime = 0.0, direct = 0.0;
        for (StageNetwork& network : networks) {
            std::vector<cv::Mat> blobs;
            for (int i = 0; i < network.runtime->GetInputCount(); ++i)
                blobs.push_back(slot_blob(*network.runtime->GetInput(i)));
            if (blobs.empty() || blobs[0].empty()) continue;  // the stage did not run
            ++ran;
            const auto through_runtime = Clock::now();
            network.predictor->predict();
            runtime += seconds_since(through_runtime);

            const auto direct_start = Clock::now();
            for (size_t i = 0; i < blobs.size(); ++i) network.direct.setInput(blobs[i], network.input_names[i]);
            std::vector<cv::Mat> outputs;
            network.direct.forward(outputs, network.output_names);
            direct += seconds_since(direct_start);
            benchmark::DoNotOptimize(outputs.data());
        }
        if (record) {
            request_seconds += request;
            runtime_seconds += runtime;
            direct_seconds += direct;
        }
        return true;
    };
    if (!paired_run(false)) {
        state.SkipWithError("request failed");
        return;
    }
    for (auto _ : state) {
        if (!paired_run(true)) {
            state.SkipWithError("request failed");
            break;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["request_ms"] = benchmark::Counter(request_seconds * 1e3 / n);
    state.counters["runtime_ms"] = benchmark::Counter(runtime_seconds * 1e3 / n);
    state.counters["direct_ms"] = benchmark::Counter(direct_seconds * 1e3 / n);
    state.counters["ratio"] = benchmark::Counter(direct_seconds > 0.0 ? request_seconds / direct_seconds : 0.0);
    state.counters["networks"] = static_cast<double>(ran);
    state.counters["plates"] = static_cast<double>(plates);
}
// The benchmark's own time covers the direct runs too; the request alone is request_ms.
BENCHMARK(BM_PlateRequestVsOpenCvDnn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
