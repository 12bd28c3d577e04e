#include "abilities/ocr_public/east_nms.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "abilities/ocr_public/model_ocr_detector/poly_overlap.h"

namespace qal_lunvek {
namespace {

constexpr size_t kQuadValues = 8;

std::vector<cv::Point2f> quad_polygon(const std::vector<float>& q) {
    return {{q[0], q[1]}, {q[2], q[3]}, {q[4], q[5]}, {q[6], q[7]}};
}

// Quadrilaterals whose bounding boxes lie strictly apart share nothing: skip the clipper.
bool boxes_apart(const std::vector<float>& a, const std::vector<float>& b) {
    auto range = [](const std::vector<float>& q, int axis, float& lo, float& hi) {
        lo = std::min({q[axis], q[2 + axis], q[4 + axis], q[6 + axis]});
        hi = std::max({q[axis], q[2 + axis], q[4 + axis], q[6 + axis]});
    };
    for (int axis = 0; axis < 2; ++axis) {
        float alo, ahi, blo, bhi;
        range(a, axis, alo, ahi);
        range(b, axis, blo, bhi);
        if (ahi < blo || bhi < alo) return true;
    }
    return false;
}

// Folds a suppressed candidate into the one that suppressed it.
class CornerMerger {
public:
    virtual ~CornerMerger() = default;
    virtual void prepare(const std::vector<tesk::EastResult>& candidates) = 0;
    virtual void merge(std::vector<tesk::EastResult>& candidates, size_t into, size_t from) = 0;
};

class LocalityMerger : public CornerMerger {
public:
    void prepare(const std::vector<tesk::EastResult>& candidates) override {
        base_.assign(candidates.size(), {});
        for (size_t i = 0; i < candidates.size(); ++i) {
            const std::vector<float>& q = candidates[i].coords;
            if (q.size() < kQuadValues) continue;
            for (size_t c = 0; c < 4; ++c) {
                const double wx = std::fabs(q[2 * c]) + 0.00001;
                const double wy = std::fabs(q[2 * c + 1]) + 0.00001;
                base_[i][c] = static_cast<float>(1.0 / std::max(wx, wy));
            }
        }
        sum_ = base_;
    }

    void merge(std::vector<tesk::EastResult>& candidates, size_t into, size_t from) override {
        std::vector<float>& qi = candidates[into].coords;
        const std::vector<float>& qk = candidates[from].coords;
        for (size_t c = 0; c < 4; ++c) {
            float x = qi[2 * c] * sum_[into][c] + qk[2 * c] * base_[from][c];
            float y = qi[2 * c + 1] * sum_[into][c] + qk[2 * c + 1] * base_[from][c];
            sum_[into][c] += base_[from][c];
            qi[2 * c] = x / sum_[into][c];
            qi[2 * c + 1] = y / sum_[into][c];
        }
    }

private:
    std::vector<std::array<float, 4>> base_;
    std::vector<std::array<float, 4>> sum_;
};

class CornerConfidenceMerger : public CornerMerger {
public:
    void prepare(const std::vector<tesk::EastResult>& candidates) override {
        conf_.assign(candidates.size(), {});
        for (size_t i = 0; i < candidates.size(); ++i) {
            const std::vector<float>& q = candidates[i].coords;
            if (q.size() < kQuadValues) continue;
            auto dist = [](double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); };
            const float d02 = static_cast<float>(dist(q[0], q[1], q[4], q[5]));
            const float d13 = static_cast<float>(dist(q[2], q[3], q[6], q[7]));
            const float mean_diagonal = (d02 + d13) * 0.5f;
            const cv::Point2f a = candidates[i].anchor;
            float c[4];
            for (size_t j = 0; j < 4; ++j) {
                c[j] = static_cast<float>(1.0 - dist(a.x, a.y, q[2 * j], q[2 * j + 1]) / mean_diagonal);
            }
            pair_corners(conf_[i], std::max(c[0], c[3]), std::max(c[1], c[2]));
        }
    }

    void merge(std::vector<tesk::EastResult>& candidates, size_t into, size_t from) override {
        std::array<float, 8> ci = conf_[into];
        std::array<float, 8> ck = conf_[from];
        for (size_t e = 0; e < 8; ++e) {
            if (ci[e] < 0.5f) ci[e] = 0.00001f;
            if (ck[e] < 0.5f) ck[e] = 0.00001f;
        }
        std::vector<float>& qi = candidates[into].coords;
        const std::vector<float>& qk = candidates[from].coords;
        for (size_t e = 0; e < 8; ++e) {
            const double wi = static_cast<double>(ci[e]) * ci[e];
            const double wk = static_cast<double>(ck[e]) * ck[e];
            const float numerator = static_cast<float>(wi * qi[e] + wk * qk[e]);
            qi[e] = static_cast<float>(numerator / (wi + wk));
            const float lo = std::min(ci[e], ck[e]);
            ci[e] = std::max(ci[e], ck[e]) + lo * lo / (ci[e] * ci[e] + ck[e] * ck[e]);
        }
        pair_corners(ci, std::max(ci[0], ci[6]), std::max(ci[2], ci[4]));
        conf_[into] = ci;
    }

private:
    // Corners 0 and 3 share one confidence, corners 1 and 2 the other, for both coordinates.
    static void pair_corners(std::array<float, 8>& conf, float left, float right) {
        conf = {left, left, right, right, right, right, left, left};
    }

    std::vector<std::array<float, 8>> conf_;
};

void greedy_suppress(std::vector<tesk::EastResult>& candidates, std::vector<tesk::EastResult>& kept,
                     float overlap_ratio, float score_threshold, bool nms_min, bool sort_by_score,
                     CornerMerger* merger) {
    if (candidates.empty()) return;
    if (sort_by_score) std::stable_sort(candidates.begin(), candidates.end(), tesk::OcrResult::greater);

    const size_t n = candidates.size();
    std::vector<bool> suppressed(n, false);
    std::vector<bool> is_kept(n, false);
    std::vector<float> area(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const tesk::EastResult& c = candidates[i];
        if (c.score < score_threshold || c.coords.size() < kQuadValues) {
            suppressed[i] = true;
            continue;
        }
        area[i] = poly_area(quad_polygon(c.coords));
    }
    if (merger) merger->prepare(candidates);

    for (size_t i = 0; i < n; ++i) {
        if (suppressed[i]) continue;
        is_kept[i] = true;
        for (size_t k = i + 1; k < n; ++k) {
            if (suppressed[k] || boxes_apart(candidates[i].coords, candidates[k].coords)) continue;
            std::vector<cv::Point2f> pi = quad_polygon(candidates[i].coords);
            std::vector<cv::Point2f> pk = quad_polygon(candidates[k].coords);
            const float inter = poly_intersect_area(pi, pk);
            if (!(inter > 0.0f)) continue;
            if (inter / (area[i] + area[k] - inter) > overlap_ratio) {
                suppressed[k] = true;
                if (merger) merger->merge(candidates, i, k);
            } else if (nms_min && inter / std::min(area[i], area[k]) > overlap_ratio) {
                suppressed[k] = true;
            }
        }
    }

    kept.clear();
    for (size_t i = 0; i < n; ++i) {
        if (is_kept[i]) kept.push_back(candidates[i]);
    }
}

}  // namespace

void standard_nms(std::vector<tesk::EastResult>& candidates, std::vector<tesk::EastResult>& kept,
                  float overlap_ratio, float score_threshold, bool nms_min) {
    greedy_suppress(candidates, kept, overlap_ratio, score_threshold, nms_min, true, nullptr);
}

void locality_aware_nms(std::vector<tesk::EastResult>& candidates, std::vector<tesk::EastResult>& kept,
                        float overlap_ratio, float score_threshold, bool nms_min) {
    LocalityMerger merger;
    greedy_suppress(candidates, kept, overlap_ratio, score_threshold, nms_min, true, &merger);
}

void corner_aware_nms(std::vector<tesk::EastResult>& candidates, std::vector<tesk::EastResult>& kept,
                      float overlap_ratio, float score_threshold, bool nms_min) {
    CornerConfidenceMerger merger;
    greedy_suppress(candidates, kept, overlap_ratio, score_threshold, nms_min, false, &merger);
}

}  // namespace qal_lunvek
