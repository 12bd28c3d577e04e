#include <benchmark/benchmark.h>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <random>
#include <vector>

#include "abilities/ocr_public/east_nms.h"
#include "abilities/ocr_public/model_ocr_detector/poly_overlap.h"

namespace {

using qal_lunvek::tesk::EastResult;

std::vector<cv::Point2f> rotated_quad(float cx, float cy, float w, float h, float angle) {
    cv::Point2f p[4];
    cv::RotatedRect({cx, cy}, {w, h}, angle).points(p);
    return std::vector<cv::Point2f>(p, p + 4);
}

void BM_PolyIntersectArea(benchmark::State& state) {
    std::vector<cv::Point2f> a = rotated_quad(50, 50, 60, 30, 10);
    std::vector<cv::Point2f> b = rotated_quad(60, 55, 50, 40, -15);
    for (auto _ : state) benchmark::DoNotOptimize(qal_lunvek::poly_intersect_area(a, b));
}
BENCHMARK(BM_PolyIntersectArea);

void BM_OpenCvIntersectConvexConvex(benchmark::State& state) {
    const std::vector<cv::Point2f> a = rotated_quad(50, 50, 60, 30, 10);
    const std::vector<cv::Point2f> b = rotated_quad(60, 55, 50, 40, -15);
    std::vector<cv::Point2f> out;
    for (auto _ : state) benchmark::DoNotOptimize(cv::intersectConvexConvex(a, b, out, true));
}
BENCHMARK(BM_OpenCvIntersectConvexConvex);

// Clustered axis-aligned candidates, as a detector's score map produces them.
std::vector<EastResult> candidates(int n) {
    std::mt19937 rng(7u);
    std::uniform_real_distribution<float> centre(0.f, 1000.f), jitter(-3.f, 3.f), score(0.5f, 1.f);
    std::vector<EastResult> out;
    const int objects = std::max(1, n / 50);
    std::vector<cv::Point2f> centres;
    for (int i = 0; i < objects; ++i) centres.emplace_back(centre(rng), centre(rng));
    for (int i = 0; i < n; ++i) {
        const cv::Point2f c = centres[static_cast<size_t>(i % objects)] + cv::Point2f(jitter(rng), jitter(rng));
        const float x0 = c.x - 20, y0 = c.y - 8, x1 = c.x + 20, y1 = c.y + 8;
        out.emplace_back(std::vector<float>{x0, y0, x1, y0, x1, y1, x0, y1}, 1.0f, score(rng), c);
    }
    return out;
}

template <void (*Nms)(std::vector<EastResult>&, std::vector<EastResult>&, float, float, bool)>
void BM_Nms(benchmark::State& state) {
    const std::vector<EastResult> input = candidates(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<EastResult> work = input;
        std::vector<EastResult> kept;
        Nms(work, kept, 0.3f, 0.5f, false);
        benchmark::DoNotOptimize(kept.data());
    }
}
BENCHMARK_TEMPLATE(BM_Nms, qal_lunvek::standard_nms)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Nms, qal_lunvek::locality_aware_nms)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Nms, qal_lunvek::corner_aware_nms)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OpenCvNMSBoxes(benchmark::State& state) {
    const std::vector<EastResult> input = candidates(static_cast<int>(state.range(0)));
    std::vector<cv::Rect2d> boxes;
    std::vector<float> scores;
    for (const EastResult& c : input) {
        boxes.emplace_back(c.coords[0], c.coords[1], c.coords[2] - c.coords[0], c.coords[5] - c.coords[1]);
        scores.push_back(c.score);
    }
    std::vector<int> kept;
    for (auto _ : state) {
        cv::dnn::NMSBoxes(boxes, scores, 0.5f, 0.3f, kept);
        benchmark::DoNotOptimize(kept.data());
    }
}
BENCHMARK(BM_OpenCvNMSBoxes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
