// Overlap and suppression against their OpenCV counterparts. The paired benchmarks run both sides
// alternately in one loop and report "ours_us", "reference_us" and "ratio" (ours / reference);
// each is repeated and reports its aggregates, whose median line is the figure to quote:
//   lunvek_benchmarks --benchmark_filter='Paired'
#include <benchmark/benchmark.h>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "abilities/ocr_public/east_nms.h"
#include "abilities/ocr_public/model_ocr_detector/poly_overlap.h"

namespace {

using qal_lunvek::EastCandidate;
using qal_lunvek::tesk::EastResult;

// An odd number of repetitions makes the median one of the measured values instead of a mean of
// two.
constexpr int kRepetitions = 9;

// Alternating the two sides within an iteration spreads clock-speed changes and other load over
// both, which keeps the ratio steadier than two separate runs would. The time the library itself
// reports covers both sides together, so only the counters tell them apart.
template <class Ours, class Reference>
void run_paired(benchmark::State& state, Ours&& ours, Reference&& reference) {
    using Clock = std::chrono::steady_clock;
    double ours_seconds = 0.0;
    double reference_seconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours();
        // This reading ends our side and starts the reference, so no untimed gap lies between
        // them.
        const auto t1 = Clock::now();
        reference();
        const auto t2 = Clock::now();
        ours_seconds += std::chrono::duration<double>(t1 - t0).count();
        reference_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // Turns summed seconds into microseconds per iteration: 0.002 s over 10 iterations gives 200.
    const double per_iteration = 1e6 / static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours_seconds * per_iteration;
    state.counters["reference_us"] = reference_seconds * per_iteration;
    // The ratio comes from the summed times, not from a mean of per-iteration ratios, so a single
    // very short iteration cannot dominate it. A zero reference time gives 0 instead of a division
    // by zero.
    state.counters["ratio"] = reference_seconds > 0.0 ? ours_seconds / reference_seconds : 0.0;
}

// Overlapping pairs of convex quadrilaterals of detector size: rotated rectangles with their
// corners jittered, around nearby centres.
std::vector<std::pair<std::vector<cv::Point2f>, std::vector<cv::Point2f>>> convex_pairs(int n) {
    // The fixed seed gives each repetition the same pairs, so differences between repetitions come
    // from timing and not from the input.
    std::mt19937 rng(11u);
    std::uniform_real_distribution<float> centre(50.f, 950.f), shift(-15.f, 15.f), side(20.f, 80.f),
        angle(-30.f, 30.f), jitter(-2.f, 2.f);
    auto quad = [&](float cx, float cy) {
        cv::Point2f p[4];
        cv::RotatedRect({cx, cy}, {side(rng), side(rng)}, angle(rng)).points(p);
        std::vector<cv::Point2f> q;
        for (const cv::Point2f& c : p) q.emplace_back(c.x + jitter(rng), c.y + jitter(rng));
        return q;
    };
    std::vector<std::pair<std::vector<cv::Point2f>, std::vector<cv::Point2f>>> pairs;
    // Counts accepted pairs, not attempts, so the result holds exactly n pairs however many draws
    // are rejected.
    while (static_cast<int>(pairs.size()) < n) {
        const float cx = centre(rng), cy = centre(rng);
        std::vector<cv::Point2f> a = quad(cx, cy);
        std::vector<cv::Point2f> b = quad(cx + shift(rng), cy + shift(rng));
        // cv::intersectConvexConvex expects convex polygons, so a pair with a non-convex member is
        // dropped and drawn again.
        if (!cv::isContourConvex(a) || !cv::isContourConvex(b)) continue;
        pairs.emplace_back(std::move(a), std::move(b));
    }
    return pairs;
}

// One iteration covers all 1000 pairs, so a counter of N microseconds also reads as N nanoseconds
// per pair.
constexpr int kPairs = 1000;

// `measure` over the pairs against cv::intersectConvexConvex over the same pairs.
template <class Measure>
void run_overlap_pairs(benchmark::State& state, Measure measure) {
    // The pairs are built once, outside the timed loop. They stay non-const because a measure may
    // take its polygons by non-const reference, as the first benchmark's does.
    auto pairs = convex_pairs(kPairs);
    std::vector<cv::Point2f> out;
    run_paired(
        state, [&] { for (auto& p : pairs) benchmark::DoNotOptimize(measure(p.first, p.second)); },
        [&] {
            for (auto& p : pairs) benchmark::DoNotOptimize(cv::intersectConvexConvex(p.first, p.second, out, true));
        });
    // The items are pairs, but the library divides them by a time that includes the reference
    // side, so the item rate is not the speed of `measure` alone.
    state.SetItemsProcessed(state.iterations() * kPairs);
}

void BM_PairedOverlapVsIntersectConvexConvex(benchmark::State& state) {
    run_overlap_pairs(state, [](std::vector<cv::Point2f>& a, std::vector<cv::Point2f>& b) {
        return qal_lunvek::poly_intersect_area(a, b);
    });
}
BENCHMARK(BM_PairedOverlapVsIntersectConvexConvex)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// The general clipper alone on the same pairs: what every pair cost before the convex path.
void BM_PairedGeneralClipperVsIntersectConvexConvex(benchmark::State& state) {
    run_overlap_pairs(state, [](const std::vector<cv::Point2f>& a, const std::vector<cv::Point2f>& b) {
        return qal_lunvek::clipped_intersect_area(a.data(), a.size(), b.data(), b.size());
    });
}
BENCHMARK(BM_PairedGeneralClipperVsIntersectConvexConvex)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// Clustered axis-aligned candidates, as a detector's score map produces them.
std::vector<EastResult> candidates(int n) {
    std::mt19937 rng(7u);
    std::uniform_real_distribution<float> centre(0.f, 1000.f), jitter(-3.f, 3.f), score(0.5f, 1.f);
    std::vector<EastResult> out;
    // Each object gets about 50 candidates: 1000 candidates make 20 clusters. The minimum of one
    // keeps the modulo below valid when n is under 50.
    const int objects = std::max(1, n / 50);
    std::vector<cv::Point2f> centres;
    for (int i = 0; i < objects; ++i) centres.emplace_back(centre(rng), centre(rng));
    for (int i = 0; i < n; ++i) {
        // Taking the centres in turn interleaves the clusters, so with several objects
        // neighbouring records belong to different ones. Two 40 x 16 boxes of one cluster are at
        // most 6 apart on each axis, so they share at least 34 x 10 = 340 of a union of 940. That
        // is 0.36, above the 0.3 overlap limit used below.
        const cv::Point2f c = centres[static_cast<size_t>(i % objects)] + cv::Point2f(jitter(rng), jitter(rng));
        const float x0 = c.x - 20, y0 = c.y - 8, x1 = c.x + 20, y1 = c.y + 8;
        out.emplace_back(std::vector<float>{x0, y0, x1, y0, x1, y1, x0, y1}, 1.0f, score(rng), c);
    }
    return out;
}

// Standard suppression as the decoder runs it (plain candidates) against cv::dnn::NMSBoxes on
// the same boxes, score threshold and overlap ratio.
void BM_PairedStandardNmsVsNMSBoxes(benchmark::State& state) {
    // Both input forms are prepared before the loop, so neither side pays for converting records.
    const std::vector<EastResult> records = candidates(static_cast<int>(state.range(0)));
    std::vector<EastCandidate> plain;
    std::vector<cv::Rect2d> boxes;
    std::vector<float> scores;
    for (const EastResult& r : records) {
        EastCandidate c;
        c.score = r.score;
        // std::copy does not check the destination, so quad must have room for the eight
        // coordinates of a record.
        std::copy(r.coords.begin(), r.coords.end(), c.quad.begin());
        c.anchor = r.anchor;
        plain.push_back(c);
        // Corners run top-left, top-right, bottom-right, bottom-left, so coords[2] is the right
        // edge and coords[5] the bottom. This gives a 40 x 16 rectangle and holds only because the
        // boxes are axis-aligned.
        boxes.emplace_back(r.coords[0], r.coords[1], r.coords[2] - r.coords[0], r.coords[5] - r.coords[1]);
        scores.push_back(r.score);
    }
    std::vector<qal_lunvek::KeptCandidate> kept;
    std::vector<int> reference_kept;
    run_paired(
        state,
        [&] {
            qal_lunvek::suppress_candidates(qal_lunvek::STANDARD_NMS, plain, kept, 0.3f, 0.5f, false);
            benchmark::DoNotOptimize(kept.data());
        },
        [&] {
            // NMSBoxes takes the score threshold before the overlap limit, the reverse of the call
            // above; swapping them would make the two sides do different work.
            cv::dnn::NMSBoxes(boxes, scores, 0.5f, 0.3f, reference_kept);
            benchmark::DoNotOptimize(reference_kept.data());
        });
    // The kept counts show whether both sides suppressed alike; a ratio between runs that keep
    // very different numbers would say little.
    state.counters["kept"] = static_cast<double>(kept.size());
    state.counters["reference_kept"] = static_cast<double>(reference_kept.size());
}
BENCHMARK(BM_PairedStandardNmsVsNMSBoxes)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The record interface of the three variants, copying the records in every iteration.
template <void (*Nms)(std::vector<EastResult>&, std::vector<EastResult>&, float, float, bool)>
void BM_Nms(benchmark::State& state) {
    const std::vector<EastResult> input = candidates(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The variants take their input by non-const reference, so each iteration starts from a
        // fresh copy. The copy is inside the timed part and adds to the figures of all three.
        std::vector<EastResult> work = input;
        std::vector<EastResult> kept;
        Nms(work, kept, 0.3f, 0.5f, false);
        benchmark::DoNotOptimize(kept.data());
    }
}
BENCHMARK_TEMPLATE(BM_Nms, qal_lunvek::standard_nms)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Nms, qal_lunvek::locality_aware_nms)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Nms, qal_lunvek::corner_aware_nms)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
