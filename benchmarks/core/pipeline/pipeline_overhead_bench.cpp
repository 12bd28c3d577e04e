// The framework's own cost per frame: one request through the stages that can be switched off,
// all switched off, so no network runs.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/pipeline/pipeline.h"
#include "interface/image_frame.h"

namespace {

using namespace qal_lunvek;

std::string write_resources() {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/lunvek_bench_XXXXXX";
    const std::string dir = mkdtemp(path);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the pipeline reads it.
    std::ofstream(dir + "/plate.json") << R"({"hook_map": {"plate_vertical_preprocess": {
        "main_detect_tag": 0, "main_classify_tag": 0, "vertical_direct_tag": 0, "vertical_quality_tag": 0,
        "vertical_risk_detect_tag": 0, "vertical_head_detect_tag": 0, "vertical_qrcode_recg_tag": 0},
        "plate_vertical_line_template_process": {"func": []}}, "ipt_map": {}})";
    return dir;
}

void BM_PipelineAllStagesOff(benchmark::State& state) {
    const std::string dir = write_resources();
    const char* stages[] = {"maindetect", "mainclassify", "direct",    "quality",   "risk",       "head",
                            "qrcode",     "linerecga",    "linerecgb", "linerecgc", "postprocess"};
    Pipeline* pipeline = Pipeline::create("zazavezaz");
    std::map<std::string, std::string> params = {{"object_type", "plate"}, {"json_path", "plate.json"}};
    // Each stage is pushed together with a model entry under its own key, such as
    // "zazavezaz.risk.model". The name none.bin is only a placeholder: write_resources creates no
    // such file.
    for (const char* stage : stages) {
        pipeline->push_ability(stage);
        params[std::string("zazavezaz.") + stage + ".model"] = "none.bin";
    }
    if (pipeline->init(dir, params) != 0) {
        state.SkipWithError("pipeline init failed");
        // This early return skips the destroy at the end, so the pipeline is released here.
        Pipeline::destroy(&pipeline);
        return;
    }
    // ImageFrame holds a bare pointer to these pixels, so the vector must live until the last
    // process call.
    std::vector<uint8_t> pixels(1280 * 720 * 3, 0);
    PacketData in;
    in.set_element<std::vector<ImageFrame>>("input_frames", {ImageFrame{pixels.data(), 1280, 720, PIXEL_FORMAT_BGR}});
    in.set_element<bool>("is_pre_filtering", false);
    for (auto _ : state) {
        // The input packet is built once and reused, while a new output packet is made in each
        // iteration and its cost is part of the timing.
        PacketData out;
        benchmark::DoNotOptimize(pipeline->process(in, out));
    }
    Pipeline::destroy(&pipeline);
}

BENCHMARK(BM_PipelineAllStagesOff);

}  // namespace
