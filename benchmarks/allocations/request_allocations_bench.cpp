// Heap allocations of one whole plate request after warm-up, on the bundled 1280 x 720 frame
// (argument 13: the BGR frame, 1: the same frame as NV21, which the engine converts). This
// program replaces malloc and its relatives with counting wrappers around the C library's own
// allocator, and operator new with a counting one, so it is built on its own: the timing
// benchmarks keep the plain allocator. Counters per request: "mallocs" (every C allocation,
// operator new's included) and "news" (the C++ allocations among them).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "interface/engine.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<uint64_t> mallocs{0};
std::atomic<uint64_t> news{0};

void count_malloc() { mallocs.fetch_add(1, std::memory_order_relaxed); }

bool valid_alignment(size_t alignment) {
    return alignment >= sizeof(void*) && (alignment & (alignment - 1)) == 0;
}

}  // namespace

extern "C" {
void* malloc(size_t size) {
    count_malloc();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    count_malloc();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    count_malloc();
    return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t alignment, size_t size) {
    count_malloc();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    count_malloc();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    if (!valid_alignment(alignment)) return EINVAL;
    count_malloc();
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
}

void* operator new(size_t size) {
    news.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace qal_lunvek;

void BM_RequestAllocations(benchmark::State& state) {
    const auto format = static_cast<ImagePixelFormat>(state.range(0));
    const std::string dir = LUNVEK_DEMO_DIR;
    const std::string file = dir + (format == PIXEL_FORMAT_NV21 ? "/frames/plate_one.nv21" : "/frames/plate_one.bgr");
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t expected = format == PIXEL_FORMAT_NV21 ? 1280u * 720u * 3u / 2u : 1280u * 720u * 3u;
    if (pixels.size() != expected) {
        state.SkipWithError("bundled frame missing");
        return;
    }
    Engine engine;
    if (engine.init(dir) != 0) {
        state.SkipWithError("engine init failed");
        return;
    }
    const std::vector<ImageFrame> frames = {{pixels.data(), 1280, 720, format}};
    std::vector<general_vertical_kv_ret> results;
    for (int warm_up = 0; warm_up < 3; ++warm_up) engine.process_lunveksdkplate(frames, ImageOrientation{}, false, results);

    uint64_t total_mallocs = 0;
    uint64_t total_news = 0;
    for (auto _ : state) {
        const uint64_t mallocs_before = mallocs.load(std::memory_order_relaxed);
        const uint64_t news_before = news.load(std::memory_order_relaxed);
        const int status = engine.process_lunveksdkplate(frames, ImageOrientation{}, false, results);
        total_mallocs += mallocs.load(std::memory_order_relaxed) - mallocs_before;
        total_news += news.load(std::memory_order_relaxed) - news_before;
        if (status != 0) {
            state.SkipWithError("request failed");
            break;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["mallocs"] = benchmark::Counter(static_cast<double>(total_mallocs) / n);
    state.counters["news"] = benchmark::Counter(static_cast<double>(total_news) / n);
}
BENCHMARK(BM_RequestAllocations)->Arg(PIXEL_FORMAT_BGR)->Arg(PIXEL_FORMAT_NV21)->Unit(benchmark::kMillisecond);

}  // namespace
