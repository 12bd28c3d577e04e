// Reading a 16 MiB model through the header parser for each compression, next to zlib's own
// uncompress of the same plain bytes, alone and paired in one loop (the paired form reports
// the throughput ratio). For the ratios:
//   lunvek_benchmarks --benchmark_filter=ReadVsZlib --benchmark_repetitions=7
//                     --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/utils/model_container_writer.h"
#include "core/utils/model_header_parser.h"

namespace {

constexpr size_t kBodySize = 16u << 20;

// Weight-like bytes: most near zero, a long tail, so both compressors have work to do.
const std::string& model_body() {
    static const std::string body = [] {
        std::mt19937 rng(42);
        std::geometric_distribution<int> small(0.15);
        std::string b(kBodySize, '\0');
        for (char& c : b) c = static_cast<char>(small(rng) & 0xFF);
        return b;
    }();
    return body;
}

std::string bench_path_prefix() {
    return (std::filesystem::temp_directory_path() / ("lunvek_bench_model_" + std::to_string(getpid()))).string();
}

qal_lunvek::ModelKey bench_key() {
    qal_lunvek::ModelKey key;
    std::string error;
    qal_lunvek::ModelKey::from_hex("0f1e2d3c4b5a69788796a5b4c3d2e1f00a1b2c3d", key, error);
    return key;
}

std::string model_file(int compression) {
    static std::string paths[3];
    std::string& path = paths[compression];
    if (path.empty()) {
        path = bench_path_prefix() + "_" + std::to_string(compression);
        std::string error;
        if (!qal_lunvek::write_model_container_file(bench_key(), {{"model_len", std::to_string(kBodySize)}},
                                                    model_body(), compression, path, error)) {
            std::fprintf(stderr, "cannot write the benchmark model: %s\n", error.c_str());
            std::abort();
        }
    }
    return path;
}

void BM_ParserRead(benchmark::State& state) {
    const int compression = static_cast<int>(state.range(0));
    const std::string path = model_file(compression);
    const qal_lunvek::ModelKey key = bench_key();
    for (auto _ : state) {
        qal_lunvek::ModelHeaderParser parser(path, key);
        if (parser.process() != 0) state.SkipWithError("process failed");
        benchmark::DoNotOptimize(parser.data.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBodySize));
    state.SetLabel(compression == 0 ? "none" : compression == 1 ? "huffman" : "zlib");
}
BENCHMARK(BM_ParserRead)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The body as zlib's compress2 packs it at the default level.
const std::vector<Bytef>& zlib_packed_body() {
    static const std::vector<Bytef> packed = [] {
        const std::string& body = model_body();
        uLongf packed_size = compressBound(body.size());
        std::vector<Bytef> p(packed_size);
        compress2(p.data(), &packed_size, reinterpret_cast<const Bytef*>(body.data()), body.size(),
                  Z_DEFAULT_COMPRESSION);
        p.resize(packed_size);
        return p;
    }();
    return packed;
}

bool zlib_uncompress_body(std::vector<Bytef>& out) {
    const std::vector<Bytef>& packed = zlib_packed_body();
    uLongf out_size = out.size();
    return uncompress(out.data(), &out_size, packed.data(), packed.size()) == Z_OK;
}

void BM_ZlibUncompress(benchmark::State& state) {
    std::vector<Bytef> out(model_body().size());
    for (auto _ : state) {
        if (!zlib_uncompress_body(out)) state.SkipWithError("uncompress");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBodySize));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

// The container read and zlib's uncompress of the same body, timed in turn in every iteration,
// so both see the same machine state. "ratio" is the read's throughput over zlib's (above 1 the
// read is faster); run with --benchmark_repetitions to get its median.
void BM_ParserReadVsZlib(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int compression = static_cast<int>(state.range(0));
    const std::string path = model_file(compression);
    const qal_lunvek::ModelKey key = bench_key();
    std::vector<Bytef> out(kBodySize);
    double read_s = 0, zlib_s = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            qal_lunvek::ModelHeaderParser parser(path, key);
            if (parser.process() != 0) state.SkipWithError("process failed");
            benchmark::DoNotOptimize(parser.data.get());
        }
        const auto t1 = Clock::now();
        if (!zlib_uncompress_body(out)) state.SkipWithError("uncompress");
        benchmark::DoNotOptimize(out.data());
        const auto t2 = Clock::now();
        read_s += std::chrono::duration<double>(t1 - t0).count();
        zlib_s += std::chrono::duration<double>(t2 - t1).count();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["read_ms"] = 1e3 * read_s / iterations;
    state.counters["zlib_ms"] = 1e3 * zlib_s / iterations;
    state.counters["ratio"] = read_s > 0 ? zlib_s / read_s : 0;
    state.SetLabel(compression == 0 ? "none" : compression == 1 ? "huffman" : "zlib");
}
BENCHMARK(BM_ParserReadVsZlib)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Removes the model files when the benchmark program ends.
struct Cleanup {
    ~Cleanup() {
        for (int c = 0; c < 3; ++c) {
            const std::string path = bench_path_prefix() + "_" + std::to_string(c);
            std::remove(path.c_str());
        }
    }
} cleanup;

}  // namespace
