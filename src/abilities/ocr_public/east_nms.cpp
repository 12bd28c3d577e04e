/*
 * Greedy suppression of overlapping quadrilaterals, with optional merging. suppress_candidates
 * does the work on plain candidates: it fixes a visiting order, keeps the first candidate in play,
 * drops later ones that overlap it too much, and repeats with what is left. Quads, areas and the
 * mergers' weights are all indexed by visiting position, not by the caller's index.
 * suppress_records adapts record lists to it, and the three public functions only choose the type.
 * A merger must be prepared before its first merge, because that fills its weight tables.
 */
#include "abilities/ocr_public/east_nms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "abilities/ocr_public/model_ocr_detector/quad_overlap.h"

namespace qal_lunvek {
namespace {

constexpr size_t kQuadValues = 8;
using Quad = std::array<float, 8>;

struct Box {
    float lo[2];
    float hi[2];
};

// Takes the extremes over all four corners, so neither corner order nor rotation matters. Index 0
// is x and index 1 is y.
Box bounding_box(const Quad& q) {
    Box b;
    for (int axis = 0; axis < 2; ++axis) {
        b.lo[axis] = std::min({q[axis], q[2 + axis], q[4 + axis], q[6 + axis]});
        b.hi[axis] = std::max({q[axis], q[2 + axis], q[4 + axis], q[6 + axis]});
    }
    return b;
}

// Quadrilaterals whose bounding boxes lie strictly apart share nothing: skip the clipping.
bool boxes_apart(const Box& a, const Box& b) {
    return a.hi[0] < b.lo[0] || b.hi[0] < a.lo[0] || a.hi[1] < b.lo[1] || b.hi[1] < a.lo[1];
}

// Folds a suppressed candidate into the one that suppressed it. Positions are visiting order.
class CornerMerger {
public:
    virtual ~CornerMerger() = default;
    // `quads` is already in visiting order while `candidates` is in the caller's order; order[i]
    // links the two.
    virtual void prepare(const std::vector<Quad>& quads, const std::vector<EastCandidate>& candidates,
                         const std::vector<uint32_t>& order) = 0;
    // `into` is the kept candidate, whose corners and weights change; `from` is only read.
    virtual void merge(std::vector<Quad>& quads, size_t into, size_t from) = 0;
};

// Keeps each corner as a running weighted mean: base_ is a candidate's own weight, sum_ the weight
// gathered so far.
class LocalityMerger : public CornerMerger {
public:
    void prepare(const std::vector<Quad>& quads, const std::vector<EastCandidate>&,
                 const std::vector<uint32_t>&) override {
        base_.assign(quads.size(), {});
        for (size_t i = 0; i < quads.size(); ++i) {
            const Quad& q = quads[i];
            for (size_t c = 0; c < 4; ++c) {
                const double wx = std::fabs(q[2 * c]) + 0.00001;
                const double wy = std::fabs(q[2 * c + 1]) + 0.00001;
                // The small addend keeps the weight finite at the origin. A corner at (200, 50)
                // weighs about 1 / 200 = 0.005, so corners nearer the origin count for more.
                base_[i][c] = static_cast<float>(1.0 / std::max(wx, wy));
            }
        }
        // Starting from its own weight makes a kept candidate count itself in its first merge.
        sum_ = base_;
    }

    void merge(std::vector<Quad>& quads, size_t into, size_t from) override {
        Quad& qi = quads[into];
        const Quad& qk = quads[from];
        for (size_t c = 0; c < 4; ++c) {
            // x and y need the sum from before this merge, so both are computed ahead of its
            // update. Example: x = 100 at weight 0.01 and x = 200 at 0.005 give (1 + 1) / 0.015 =
            // 133.3. base_ is enough for `from`, as only kept candidates absorb others.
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

// Weights corners by a confidence that comes from the anchor's distance and grows as candidates
// agree.
class CornerConfidenceMerger : public CornerMerger {
public:
    void prepare(const std::vector<Quad>& quads, const std::vector<EastCandidate>& candidates,
                 const std::vector<uint32_t>& order) override {
        conf_.assign(quads.size(), {});
        for (size_t i = 0; i < quads.size(); ++i) {
            const Quad& q = quads[i];
            auto dist = [](double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); };
            const float d02 = static_cast<float>(dist(q[0], q[1], q[4], q[5]));
            const float d13 = static_cast<float>(dist(q[2], q[3], q[6], q[7]));
            const float mean_diagonal = (d02 + d13) * 0.5f;
            const cv::Point2f a = candidates[order[i]].anchor;
            float c[4];
            for (size_t j = 0; j < 4; ++j) {
                // 1 when the anchor sits on the corner, falling with distance: 30 away with a mean
                // diagonal of 100 gives 0.7. Beyond one diagonal it turns negative.
                c[j] = static_cast<float>(1.0 - dist(a.x, a.y, q[2 * j], q[2 * j + 1]) / mean_diagonal);
            }
            pair_corners(conf_[i], std::max(c[0], c[3]), std::max(c[1], c[2]));
        }
    }

    void merge(std::vector<Quad>& quads, size_t into, size_t from) override {
        std::array<float, 8> ci = conf_[into];
        std::array<float, 8> ck = conf_[from];
        for (size_t e = 0; e < 8; ++e) {
            // A confidence below one half counts for almost nothing. It is not set to 0, so that
            // two weak corners still have a non-zero weight sum and simply average.
            if (ci[e] < 0.5f) ci[e] = 0.00001f;
            if (ck[e] < 0.5f) ck[e] = 0.00001f;
        }
        Quad& qi = quads[into];
        const Quad& qk = quads[from];
        for (size_t e = 0; e < 8; ++e) {
            const double wi = static_cast<double>(ci[e]) * ci[e];
            const double wk = static_cast<double>(ck[e]) * ck[e];
            const float numerator = static_cast<float>(wi * qi[e] + wk * qk[e]);
            // Squared confidences favour the surer corner: 0.9 at 100 and 0.6 at 110 give (81 +
            // 39.6) / 1.17 = 103.1.
            qi[e] = static_cast<float>(numerator / (wi + wk));
            const float lo = std::min(ci[e], ck[e]);
            // Agreement raises the larger confidence: 0.9 and 0.6 become 0.9 + 0.36 / 1.17 = 1.21,
            // so values above 1 are normal after a merge.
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

}  // namespace

void suppress_candidates(int type, const std::vector<EastCandidate>& candidates, std::vector<KeptCandidate>& kept,
                         float overlap_ratio, float score_threshold, bool nms_min) {
    // Cleared before the empty test, so a caller that reuses `kept` across groups gets nothing for
    // an empty group.
    kept.clear();
    const size_t n = candidates.size();
    if (n == 0) return;
    std::vector<uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    // Corner-aware suppression keeps the order as given. For the others, the earlier of two equal
    // scores is visited first.
    if (type != CORNER_AWARE_NMS) {
        std::stable_sort(order.begin(), order.end(),
                         [&candidates](uint32_t a, uint32_t b) { return candidates[a].score > candidates[b].score; });
    }

    // Working state in visiting order. The candidates still in play (above the threshold and
    // not suppressed) form a list that every scan compacts, so later scans read only them, in
    // order, with their boxes at hand; corners and areas are read only for boxes that meet.
    struct Alive {
        Box box;
        uint32_t position;
    };
    std::vector<Quad> quads(n);
    std::vector<float> area(n, 0.0f);
    std::vector<Alive> alive;
    alive.reserve(n);
    for (size_t p = 0; p < n; ++p) {
        const EastCandidate& c = candidates[order[p]];
        // Stored even for candidates below the threshold, so that positions line up in every
        // table. Their area stays 0 and is never read, as they do not enter `alive`.
        quads[p] = c.quad;
        if (c.score < score_threshold) continue;
        area[p] = quad_area(c.quad.data());
        alive.push_back(Alive{bounding_box(c.quad), static_cast<uint32_t>(p)});
    }
    LocalityMerger locality;
    CornerConfidenceMerger corner;
    CornerMerger* merger = type == LOCALITY_AWARE_NMS ? static_cast<CornerMerger*>(&locality)
                           : type == CORNER_AWARE_NMS ? static_cast<CornerMerger*>(&corner)
                                                      : nullptr;
    if (merger) merger->prepare(quads, candidates, order);

    // The first candidate in play is kept; it suppresses (and may absorb) later ones in order.
    size_t count = alive.size();
    for (size_t first = 0; first < count; ++first) {
        const size_t i = alive[first].position;
        Box box_i = alive[first].box;
        // `out` is the next slot for a survivor and never passes `r`, so no unread entry is
        // overwritten. If A drops B and D from A B C D, C moves to slot 1 and count becomes 2.
        size_t out = first + 1;
        for (size_t r = first + 1; r < count; ++r) {
            const Alive next = alive[r];
            bool drop = false;
            if (!boxes_apart(box_i, next.box)) {
                const size_t k = next.position;
                const float inter = quad_intersect_area(quads[i].data(), quads[k].data());
                // Without this test, zero-area quadrilaterals could lead to 0 / 0.
                if (inter > 0.0f) {
                    // Areas of 100 and 80 with 60 shared give 60 / 120 = 0.5 here, but 60 / 80 =
                    // 0.75 in the nms_min test below. A ratio of 0.6 therefore drops the pair's
                    // later one only with nms_min.
                    if (inter / (area[i] + area[k] - inter) > overlap_ratio) {
                        drop = true;
                        if (merger) {
                            merger->merge(quads, i, k);
                            // Merging can move corners outside the old box, and a stale box would
                            // make later candidates look apart. The area is not refreshed.
                            box_i = bounding_box(quads[i]);
                        }
                    } else if (nms_min && inter / std::min(area[i], area[k]) > overlap_ratio) {
                        drop = true;
                    }
                }
            }
            alive[out] = next;
            out += drop ? 0 : 1;
        }
        count = out;
        // Stored after the full scan so the corners include every merge; order[i] turns the
        // position back into the caller's index.
        kept.push_back(KeptCandidate{order[i], quads[i]});
    }
}

namespace {

void suppress_records(int type, std::vector<tesk::EastResult>& candidates, std::vector<tesk::EastResult>& kept,
                      float overlap_ratio, float score_threshold, bool nms_min) {
    if (candidates.empty()) return;
    if (type != CORNER_AWARE_NMS) std::stable_sort(candidates.begin(), candidates.end(), tesk::OcrResult::greater);
    // Records too short for a quadrilateral neither survive nor suppress: leave them out. The
    // rest are in visiting order already, which the stable sort inside keeps.
    std::vector<EastCandidate> plain;
    // Maps an index in `plain` back to `candidates`, which differ once a short record is left out:
    // if record 1 is short, plain 1 is record 2.
    std::vector<size_t> record;
    plain.reserve(candidates.size());
    record.reserve(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i) {
        const tesk::EastResult& r = candidates[i];
        if (r.coords.size() < kQuadValues) continue;
        EastCandidate c;
        c.score = r.score;
        c.det_id = r.det_id;
        std::copy_n(r.coords.begin(), kQuadValues, c.quad.begin());
        c.anchor = r.anchor;
        plain.push_back(c);
        record.push_back(i);
    }
    std::vector<KeptCandidate> survivors;
    suppress_candidates(type, plain, survivors, overlap_ratio, score_threshold, nms_min);
    kept.clear();
    for (const KeptCandidate& s : survivors) {
        tesk::EastResult& r = candidates[record[s.index]];
        // Written back before the copy, so both lists carry the merged corners; values past the
        // eighth stay as they were.
        std::copy(s.quad.begin(), s.quad.end(), r.coords.begin());
        kept.push_back(r);
    }
}

}  // namespace

void standard_nms(std::vector<tesk::EastResult>& candidates, std::vector<tesk::EastResult>& kept,
                  float overlap_ratio, float score_threshold, bool nms_min) {
    suppress_records(STANDARD_NMS, candidates, kept, overlap_ratio, score_threshold, nms_min);
}

// Anchors play no part in this variant, so records need not carry meaningful ones.
void locality_aware_nms(std::vector<tesk::EastResult>& candidates, std::vector<tesk::EastResult>& kept,
                        float overlap_ratio, float score_threshold, bool nms_min) {
    suppress_records(LOCALITY_AWARE_NMS, candidates, kept, overlap_ratio, score_threshold, nms_min);
}

// The caller's order decides which of two overlapping records wins, even against a higher score,
// and each record's anchor must be in the same coordinates as its corners.
void corner_aware_nms(std::vector<tesk::EastResult>& candidates, std::vector<tesk::EastResult>& kept,
                      float overlap_ratio, float score_threshold, bool nms_min) {
    suppress_records(CORNER_AWARE_NMS, candidates, kept, overlap_ratio, score_threshold, nms_min);
}

}  // namespace qal_lunvek
