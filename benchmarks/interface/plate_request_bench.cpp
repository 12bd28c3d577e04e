// One whole plate request through the engine on the bundled 1280 x 720 synthetic frame with the
// bundled demonstration resources. Next to the request time, the counter "networks_ms" is the
// sum of the networks' own run times in the same run: after each request every stage's network
// runs once more on the inputs the request fed it (each network runs once per request on this
// frame), timed on its own. The difference is the engine's work around inference.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/abstract_ability/abstract_ability.h"
#include "core/pipeline/pipeline.h"
#include "core/predictor/i_predictor.h"
#include "interface/engine.h"

namespace {

using namespace qal_lunvek;

void BM_PlateRequest1280x720(benchmark::State& state) {
    const std::string dir = LUNVEK_DEMO_DIR;
    std::ifstream in(dir + "/frames/plate_one.bgr", std::ios::binary);
    std::vector<uint8_t> pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (pixels.size() != 1280u * 720u * 3u) {
        state.SkipWithError("bundled frame missing");
        return;
    }
    Engine engine;
    if (engine.init(dir) != 0) {
        state.SkipWithError("engine init failed");
        return;
    }
    std::vector<IPredictor*> networks;
    Pipeline* pipeline = engine.get_pipeline("zazavezaz");
    for (size_t i = 0; i < pipeline->ability_count(); ++i)
        if (IPredictor* p = pipeline->ability_at(i)->get_predictor()) networks.push_back(p);

    double network_seconds = 0.0;
    size_t plates = 0;
    for (auto _ : state) {
        std::vector<general_vertical_kv_ret> results;
        if (engine.process_lunveksdkplate({{pixels.data(), 1280, 720, PIXEL_FORMAT_BGR}}, ImageOrientation{}, false,
                                          results) != 0) {
            state.SkipWithError("request failed");
            break;
        }
        plates = results.empty() ? 0 : results[0].fields["plate_number"].size();
        state.PauseTiming();
        for (IPredictor* network : networks) {
            const auto start = std::chrono::steady_clock::now();
            network->predict();
            network_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.ResumeTiming();
    }
    state.counters["networks_ms"] =
        benchmark::Counter(network_seconds * 1e3 / static_cast<double>(state.iterations()));
    state.counters["plates"] = static_cast<double>(plates);
}
BENCHMARK(BM_PlateRequest1280x720)->Unit(benchmark::kMillisecond);

}  // namespace
