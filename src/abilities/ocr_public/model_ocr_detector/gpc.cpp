/*
 * Computes the difference, intersection, exclusive or, or union of two polygons with a sweep from
 * low to high y. Clipper splits the contours into rising chains of edges, then visits the
 * horizontal bands between neighbouring vertex levels, keeping the active edges in left-to-right
 * order and growing output polygons wherever the inside of the result begins, bends or ends.
 * gpc_polygon_clip drives this: it validates, adds both inputs, sweeps and writes out the
 * contours, and it turns internal exceptions into status codes. The strip functions run the same
 * clip and cut its result into trapezoids. Working records live in an arena; results are malloc
 * blocks that the caller releases with the free functions.
 */
#include "abilities/ocr_public/model_ocr_detector/gpc.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace gpc {
namespace {

// Indices of the two-slot arrays below.
constexpr int kAbove = 0;
// Above and below refer to the boundary between two scanbeams. step_to_next_beam moves the above
// slot of an edge into its below slot when the sweep goes up one beam.
constexpr int kBelow = 1;
constexpr int kClip = 0;
constexpr int kSubj = 1;
// These two also serve as parity values. With 0 the sweep is outside an input, so the next edge is
// a left side; with 1 it is inside, so the next edge is a right side.
constexpr int kLeft = 0;
constexpr int kRight = 1;

// A tail is an edge covered by a coincident edge to its right. Its presence flags are cleared and
// the head speaks for the whole bundle.
enum BundleState { kUnbundled = 0, kBundleHead, kBundleTail };

// Horizontal state between two bounds meeting on a scanbeam boundary: none, a horizontal run
// along the bottom of the region to the right, or along its top.
enum HorizState { kNoHoriz = 0, kBottomHoriz = 1, kTopHoriz = 2 };

// Next horizontal state, by current state and by (presence above/below/both, parity after).
constexpr HorizState kNextHoriz[3][6] = {
    {kBottomHoriz, kTopHoriz, kTopHoriz, kBottomHoriz, kNoHoriz, kNoHoriz},
    {kNoHoriz, kNoHoriz, kNoHoriz, kNoHoriz, kTopHoriz, kTopHoriz},
    {kNoHoriz, kNoHoriz, kNoHoriz, kNoHoriz, kBottomHoriz, kBottomHoriz},
};

// Vertex classes: bit 0 region below-left of the vertex lies in the result, bit 1 below-right,
// bit 2 above-left, bit 3 above-right.
enum VertexClass {
    // For example kLeftEdge is 2 + 8: the result lies to the right both below and above. The
    // values 0, 3, 12 and 15 have no name because left and right agree on both levels, so no
    // vertex is needed there.
    kExtMax = 1,
    kExtLeftInter = 2,
    kExtRightInter = 4,
    kRightEdge = 5,
    kIntMaxMin = 6,
    kIntMin = 7,
    kExtMin = 8,
    kExtMaxMin = 9,
    kLeftEdge = 10,
    kIntLeftInter = 11,
    kIntRightInter = 13,
    kIntMax = 14,
};

struct OutPoly;

// One vertex of an output chain, linked from the left end to the right end.
struct OutVertex {
    double x;
    double y;
    OutVertex* next;
};

// An output polygon under construction: a vertex chain grown at both ends. Merged polygons
// forward to the survivor through `proxy`.
struct OutPoly {
    // 1 while the polygon grows and 0 once it has been merged away; write_result then reuses it
    // for the vertex count.
    int active;
    int hole;
    // The two ends of the chain: v[kLeft] is its head and v[kRight] its last vertex.
    OutVertex* v[2];
    OutPoly* next;
    // Points to itself until a merge. Chain ends and the hole flag must be reached through it,
    // since those of a merged polygon are out of date.
    OutPoly* proxy;
};

struct Edge {
    gpc_vertex bot;
    gpc_vertex top;
    double xb;                 // x at the bottom of the current scanbeam
    double xt;                 // x at its top
    double dx;                 // change of x per unit of y
    int type;                  // kClip or kSubj
    int bundle[2][2];          // [above/below][clip/subj]: the bundle holds an edge of that input
    int bside[2];              // side of the bundle per input
    BundleState bstate[2];
    // The output polygon this edge borders, above and below the boundary; null where it borders
    // none.
    OutPoly* outp[2];
    Edge* prev;                // active edge list
    Edge* next;
    Edge* pred;                // chain of its bound
    Edge* succ;
    Edge* next_bound;          // next bound starting at the same local minimum
};

// The bounds that start at one y. The list is kept in rising y with one record per distinct value,
// so the sweep can consume it from the front.
struct LocalMin {
    double y;
    Edge* first_bound;
    LocalMin* next;
};

// Two edges that meet inside the current beam; ie[0] is the one on the left before they cross.
struct Crossing {
    Edge* ie[2];
    gpc_vertex point;          // y relative to the bottom of the scanbeam
    Crossing* next;
};

// An entry of the sorted list in find_crossings; `prev` leads to the neighbour with the next
// smaller top x.
struct SortedEdge {
    Edge* edge;
    double xb;
    double xt;
    double dx;
    SortedEdge* prev;
};

struct AllocFailure {
    const char* tag;
};

// The sweep reached a state it cannot continue from consistently (crossings that cannot be
// ordered as swaps of neighbouring edges, an output side without a polygon). Rounding on
// degenerate input (coincident vertices, several edges crossing at one point) leads here.
struct SweepFailure {};

// Owns every working record of one clip, so a failure part-way leaks nothing.
class Arena {
public:
    Arena() = default;
    // A copied arena would free the same blocks a second time.
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() {
        for (void* block : blocks_) std::free(block);
    }

    // Zeroed storage for `count` records; throws AllocFailure naming `tag`.
    template <class T>
    T* make(const char* tag, size_t count = 1) {
        // The records are raw calloc memory: no constructor or destructor runs, and the sweep
        // relies on their pointers and flags starting at zero.
        static_assert(std::is_trivial<T>::value, "arena records are plain data");
        void* block = std::calloc(count, sizeof(T));
        if (!block) throw AllocFailure{tag};
        try {
            blocks_.push_back(block);
        } catch (const std::bad_alloc&) {
            // The block is not yet on the list here, so the destructor would not find it.
            std::free(block);
            throw AllocFailure{tag};
        }
        return static_cast<T*>(block);
    }

private:
    std::vector<void*> blocks_;
};

// For arrays that leave in a result and are later freed by the caller, unlike arena records. A
// count of zero gives null and is not an error, because malloc(0) may return null itself.
template <class T>
T* checked_malloc(size_t count, const char* tag) {
    if (count == 0) return nullptr;
    void* block = std::malloc(count * sizeof(T));
    if (!block) throw AllocFailure{tag};
    return static_cast<T*>(block);
}

void report_failure(const char* tag) { std::fprintf(stderr, "gpc malloc failure: %s\n", tag); }

// Accepts null arrays only when their count is zero. Infinite and NaN coordinates are refused
// because the sorting and the slope arithmetic need ordinary, ordered numbers.
bool polygon_is_valid(const gpc_polygon* p) {
    if (!p || p->num_contours < 0) return false;
    if (p->num_contours > 0 && !p->contour) return false;
    for (int c = 0; c < p->num_contours; ++c) {
        const gpc_vertex_list& list = p->contour[c];
        if (list.num_vertices < 0 || (list.num_vertices > 0 && !list.vertex)) return false;
        for (int i = 0; i < list.num_vertices; ++i) {
            if (!std::isfinite(list.vertex[i].x) || !std::isfinite(list.vertex[i].y)) return false;
        }
    }
    return true;
}

// Starts inside out, so the first vertex sets all four limits. A contour without vertices keeps
// this state and therefore fails the overlap test against ordinary boxes.
struct Box {
    double xmin = DBL_MAX;
    double ymin = DBL_MAX;
    double xmax = -DBL_MAX;
    double ymax = -DBL_MAX;
};

std::vector<Box> contour_boxes(const gpc_polygon& p) {
    std::vector<Box> boxes(static_cast<size_t>(p.num_contours));
    for (int c = 0; c < p.num_contours; ++c) {
        Box& b = boxes[c];
        for (int i = 0; i < p.contour[c].num_vertices; ++i) {
            const gpc_vertex& v = p.contour[c].vertex[i];
            b.xmin = std::min(b.xmin, v.x);
            b.xmax = std::max(b.xmax, v.x);
            b.ymin = std::min(b.ymin, v.y);
            b.ymax = std::max(b.ymax, v.y);
        }
    }
    return boxes;
}

// Touching boxes overlap; a box lying strictly beside or above the other does not.
bool boxes_overlap(const Box& a, const Box& b) {
    return !(a.xmax < b.xmin || a.xmin > b.xmax) && !(a.ymax < b.ymin || a.ymin > b.ymax);
}

// Marks contours that cannot change the result of a difference or intersection.
void minimax_test(const gpc_polygon& subj, const gpc_polygon& clip, gpc_op op,
                  std::vector<char>& subj_used, std::vector<char>& clip_used) {
    // Compares bounding boxes only. The flags arrive as 1 and are cleared for contours to be left
    // out, so a contour that is kept may still turn out to contribute nothing.
    const std::vector<Box> s_box = contour_boxes(subj);
    const std::vector<Box> c_box = contour_boxes(clip);
    std::vector<char> s_hit(s_box.size(), 0);
    for (size_t c = 0; c < c_box.size(); ++c) {
        bool any = false;
        for (size_t s = 0; s < s_box.size(); ++s) {
            if (boxes_overlap(s_box[s], c_box[c])) {
                any = true;
                s_hit[s] = 1;
            }
        }
        // A clip contour away from every subject contour can neither cut nor intersect anything,
        // so it is dropped for both operations.
        if (!any) clip_used[c] = 0;
    }
    // In a difference a subject contour that meets no clip survives whole, so only an intersection
    // may drop it.
    if (op == GPC_INT) {
        for (size_t s = 0; s < s_box.size(); ++s) {
            if (!s_hit[s]) subj_used[s] = 0;
        }
    }
}

// Tells whether a place lies in the result, given whether it lies in each input. For a difference
// the clip parity starts at 1, so `in_clip` there means outside the clip, and the plain "and"
// yields subject without clip.
bool combine(gpc_op op, int in_clip, int in_subj) {
    switch (op) {
        case GPC_XOR: return (in_clip != 0) != (in_subj != 0);
        case GPC_UNION: return in_clip || in_subj;
        default: return in_clip && in_subj;  // difference works on the inverted clip
    }
}

// One clip from start to end. Call add_polygon for both inputs, then sweep, then write_result; the
// object keeps its lists afterwards and is not meant to be swept again.
class Clipper {
public:
    explicit Clipper(gpc_op op) : op_(op) {}

    void add_polygon(const gpc_polygon& p, int type, const std::vector<char>& used);
    bool empty() const { return minima_ == nullptr; }
    void sweep();
    void write_result(gpc_polygon& result);

private:
    LocalMin* minimum_at(double y);
    void insert_bound(LocalMin* lm, Edge* e);
    void add_to_active(Edge* e);
    void bundle_boundary(double yb);
    void process_boundary(double yb, int parity[2]);
    void retire_and_advance_x(double yb, double yt);
    void find_crossings(double dy);
    void add_crossing(Edge* e0, Edge* e1, double x, double y);
    void process_crossings(double yb);
    void swap_in_active(Edge* e0, Edge* e1);
    void step_to_next_beam(double yt);

    OutVertex* new_vertex();
    void start_poly(Edge* e, double x, double y);
    void add_left(OutPoly* p, double x, double y);
    void add_right(OutPoly* p, double x, double y);
    void merge(OutPoly* p, OutPoly* q, bool as_hole);

    gpc_op op_;
    Arena arena_;
    LocalMin* minima_ = nullptr;
    // The y of each vertex kept by add_polygon, unsorted and with repeats until sweep starts.
    std::vector<double> beam_ys_;
    // The active edges from left to right, linked through prev and next.
    Edge* aet_ = nullptr;
    Crossing* crossings_ = nullptr;
    OutPoly* out_ = nullptr;
    size_t vertices_made_ = 0;  // bounds every walk along an output chain
};

LocalMin* Clipper::minimum_at(double y) {
    // `slot` points at the link to change, so inserting at the head needs no special case. Exact
    // comparison works because the values are copied from vertices, not computed.
    LocalMin** slot = &minima_;
    while (*slot && (*slot)->y < y) slot = &(*slot)->next;
    if (*slot && (*slot)->y == y) return *slot;
    LocalMin* lm = arena_.make<LocalMin>("LMT insertion");
    lm->y = y;
    lm->next = *slot;
    *slot = lm;
    return lm;
}

// Bounds of one minimum are ordered by bottom x, then by slope.
void Clipper::insert_bound(LocalMin* lm, Edge* e) {
    Edge** slot = &lm->first_bound;
    // The >= puts a bound with equal x and slope behind those already present, which keeps the
    // order of insertion.
    while (*slot && (e->bot.x > (*slot)->bot.x || (e->bot.x == (*slot)->bot.x && e->dx >= (*slot)->dx))) {
        slot = &(*slot)->next_bound;
    }
    e->next_bound = *slot;
    *slot = e;
}

void Clipper::add_polygon(const gpc_polygon& p, int type, const std::vector<char>& used) {
    for (int c = 0; c < p.num_contours; ++c) {
        // An excluded contour adds no beam level either, so it leaves no trace in the sweep.
        if (!used[c]) continue;
        const gpc_vertex_list& in = p.contour[c];
        const int n_in = in.num_vertices;
        // Drop vertices in the middle of a horizontal run: they start no edge.
        std::vector<gpc_vertex> v;
        v.reserve(static_cast<size_t>(n_in));
        for (int i = 0; i < n_in; ++i) {
            const double y = in.vertex[i].y;
            const double y_prev = in.vertex[(i + n_in - 1) % n_in].y;
            const double y_next = in.vertex[(i + 1) % n_in].y;
            // A vertex is dropped when both neighbours share its y. Of four vertices with y 0, 0,
            // 0, 5, the middle zero goes and the ends of the flat run stay. A contour lying wholly
            // on one level loses all its vertices and is skipped below.
            if (y_prev != y || y_next != y) {
                v.push_back(in.vertex[i]);
                beam_ys_.push_back(y);
            }
        }
        const int n = static_cast<int>(v.size());
        if (n == 0) continue;
        // n edges are enough for both directions: a rising side of the contour belongs to a
        // forward bound, a falling one to a backward bound, and a horizontal side to neither.
        Edge* table = arena_.make<Edge>("edge table creation", static_cast<size_t>(n));
        int used_edges = 0;
        auto next = [n](int i) { return (i + 1) % n; };
        auto prev = [n](int i) { return (i + n - 1) % n; };

        // A bound rises from a local minimum, walking forward (dir +1) or backward (dir -1).
        for (int dir : {1, -1}) {
            auto step = [&](int i) { return dir > 0 ? next(i) : prev(i); };
            auto back = [&](int i) { return dir > 0 ? prev(i) : next(i); };
            for (int min = 0; min < n; ++min) {
                // Level with the vertex behind, rising ahead: a flat bottom starts one bound per end.
                if (!(v[back(min)].y >= v[min].y && v[step(min)].y > v[min].y)) continue;
                int count = 1;
                // Counts the edges up to the local maximum, where the next vertex no longer lies
                // higher.
                for (int max = step(min); v[step(max)].y > v[max].y; max = step(max)) ++count;
                Edge* e = table + used_edges;
                used_edges += count;
                int at = min;
                for (int i = 0; i < count; ++i) {
                    e[i].xb = v[at].x;
                    e[i].bot = v[at];
                    at = step(at);
                    e[i].top = v[at];
                    // The walk rises strictly, so the divisor is greater than zero.
                    e[i].dx = (e[i].top.x - e[i].bot.x) / (e[i].top.y - e[i].bot.y);
                    e[i].type = type;
                    // The edges of a bound lie next to each other in the table; step_to_next_beam
                    // follows this link when one ends.
                    e[i].succ = (i + 1 < count) ? &e[i + 1] : nullptr;
                    e[i].pred = (i > 0) ? &e[i - 1] : nullptr;
                    e[i].bside[kClip] = (op_ == GPC_DIFF) ? kRight : kLeft;
                    e[i].bside[kSubj] = kLeft;
                }
                // Just the lowest edge is registered; the rest of the bound is reached through
                // succ.
                insert_bound(minimum_at(v[min].y), e);
            }
        }
    }
}

void Clipper::add_to_active(Edge* e) {
    Edge* before = nullptr;
    Edge* cur = aet_;
    // Same order as in insert_bound: by x at the boundary, then by slope, so edges leaving one
    // point are already in the order they have just above it.
    while (cur && (e->xb > cur->xb || (e->xb == cur->xb && e->dx >= cur->dx))) {
        before = cur;
        cur = cur->next;
    }
    e->prev = before;
    e->next = cur;
    if (before) before->next = e; else aet_ = e;
    if (cur) cur->prev = e;
}

OutVertex* Clipper::new_vertex() {
    ++vertices_made_;
    return arena_.make<OutVertex>("vertex node creation");
}

void Clipper::start_poly(Edge* e, double x, double y) {
    // The first vertex is both ends of the chain, and the polygon acts as its own proxy. It is
    // recorded as the output above the boundary of `e`; a caller whose second edge borders it as
    // well must copy the pointer.
    OutPoly* p = arena_.make<OutPoly>("polygon node creation");
    OutVertex* nv = new_vertex();
    nv->x = x;
    nv->y = y;
    p->proxy = p;
    p->active = 1;
    p->next = out_;
    p->v[kLeft] = nv;
    p->v[kRight] = nv;
    out_ = p;
    e->outp[kAbove] = p;
}

void Clipper::add_left(OutPoly* p, double x, double y) {
    // A missing polygon means the sweep's bookkeeping no longer fits together, so the clip is
    // given up here before a null pointer is followed.
    if (!p) throw SweepFailure{};
    OutVertex* nv = new_vertex();
    nv->x = x;
    nv->y = y;
    // The new vertex goes in front of the surviving chain's head, so a merged polygon still
    // extends the right chain.
    nv->next = p->proxy->v[kLeft];
    p->proxy->v[kLeft] = nv;
}

void Clipper::add_right(OutPoly* p, double x, double y) {
    if (!p) throw SweepFailure{};
    OutVertex* nv = new_vertex();
    nv->x = x;
    nv->y = y;
    // The old last vertex is linked to the new one before the end moves on. The new vertex's own
    // `next` is already null from the arena.
    p->proxy->v[kRight]->next = nv;
    p->proxy->v[kRight] = nv;
}

// Joins p's chain onto q's: in front of q's left end when the join closes a hole, after q's
// right end otherwise. Every polygon forwarding to p then forwards to q.
void Clipper::merge(OutPoly* p, OutPoly* q, bool as_hole) {
    if (!p || !q) throw SweepFailure{};
    // Set before the early return, because a ring whose two ends belong to the same polygon is
    // complete and still needs its hole flag.
    q->proxy->hole = as_hole ? 1 : 0;
    OutPoly* from = p->proxy;
    OutPoly* to = q->proxy;
    // Joining a chain to itself would link its end to its start and make later walks endless.
    if (from == to) return;
    if (as_hole) {
        from->v[kRight]->next = to->v[kLeft];
        to->v[kLeft] = from->v[kLeft];
    } else {
        to->v[kRight]->next = from->v[kLeft];
        to->v[kRight] = from->v[kRight];
    }
    // The whole list is searched because earlier merges may have left several polygons forwarding
    // to `from`. Updating them all keeps the proxy one step away from the survivor.
    for (OutPoly* node = out_; node; node = node->next) {
        if (node->proxy == from) {
            node->active = 0;
            node->proxy = to;
        }
    }
}

// Coincident edges continuing above the boundary form one bundle, headed by its rightmost edge.
void Clipper::bundle_boundary(double yb) {
    auto near = [](double a, double b) {
        // Both values are first narrowed to float, so differences below float precision disappear:
        // 1000.00001 and 1000.00002 both become 1000 and count as equal.
        return std::fabs(static_cast<double>(static_cast<float>(a)) - static_cast<double>(static_cast<float>(b))) <=
               0.000001;
    };
    Edge* group = aet_;
    for (Edge* e = aet_; e; e = e->next) {
        // An edge that ends on this boundary has no presence above it and cannot join a bundle
        // there.
        e->bundle[kAbove][e->type] = (e->top.y != yb);
        e->bundle[kAbove][!e->type] = 0;
        e->bstate[kAbove] = kUnbundled;
        if (e == aet_ || !e->bundle[kAbove][e->type]) continue;
        if (group->top.y != yb && near(group->xb, e->xb) && near(group->dx, e->dx)) {
            // The exclusive or cancels pairs: two coincident subject edges give 1 ^ 1 = 0, since
            // crossing both leaves the parity unchanged. A coincident edge of the other input is
            // taken over in the next line, so a head can stand for both inputs.
            e->bundle[kAbove][e->type] ^= group->bundle[kAbove][e->type];
            e->bundle[kAbove][!e->type] = group->bundle[kAbove][!e->type];
            e->bstate[kAbove] = kBundleHead;
            // The covered edge gives up its flags, or the bundle would be counted twice when the
            // parities are updated.
            group->bundle[kAbove][kClip] = 0;
            group->bundle[kAbove][kSubj] = 0;
            group->bstate[kAbove] = kBundleTail;
        }
        group = e;
    }
}

void Clipper::process_boundary(double yb, int parity[2]) {
    // Walks the active edges from left to right and classifies what happens to the result at each.
    // `parity` describes the area just above the boundary to the left of the current edge. Closed
    // contours cross a level an even number of times, so after the last edge it is back at its
    // starting value for the next beam.
    HorizState horiz[2] = {kNoHoriz, kNoHoriz};
    // The x of the latest vertex placed on this boundary. The extend helpers skip a point that is
    // not more than 1e-9 to its right, which avoids doubled vertices.
    double px = -DBL_MAX;
    OutPoly* cf = nullptr;  // polygon being extended along this boundary
    auto extend_left = [&](OutPoly* p, double x) {
        if (x - px > 0.000000001) {
            add_left(p, x, yb);
            px = x;
        }
    };
    auto extend_right = [&](OutPoly* p, double x) {
        if (x - px > 0.000000001) {
            add_right(p, x, yb);
            px = x;
        }
    };

    for (Edge* e = aet_; e; e = e->next) {
        int exists[2];
        // 1 means the input has an edge above only, 2 below only, 3 on both levels, 0 none.
        exists[kClip] = e->bundle[kAbove][kClip] + (e->bundle[kBelow][kClip] << 1);
        exists[kSubj] = e->bundle[kAbove][kSubj] + (e->bundle[kBelow][kSubj] << 1);
        // Covered tails and cancelled pairs have no presence and are passed over.
        if (!exists[kClip] && !exists[kSubj]) continue;

        // The side is the parity before this edge: 0 means the edge enters the input and is its
        // left side.
        e->bside[kClip] = parity[kClip];
        e->bside[kSubj] = parity[kSubj];

        const int hc = horiz[kClip] != kNoHoriz;
        const int hs = horiz[kSubj] != kNoHoriz;
        bool contributing;
        if (op_ == GPC_XOR) {
            contributing = exists[kClip] || exists[kSubj];
        } else {
            const bool uni = op_ == GPC_UNION;
            const int out_c = uni ? !parity[kClip] : parity[kClip];
            const int out_s = uni ? !parity[kSubj] : parity[kSubj];
            // An edge of one input matters where the other input lets the result change: inside it
            // for intersection and difference, outside it for union. A horizontal run of the other
            // input counts too, as the area differs between its two sides. The last term covers
            // edges of both inputs in one bundle that switch in the same direction.
            contributing = (exists[kClip] && (out_s || hs)) || (exists[kSubj] && (out_c || hc)) ||
                           (exists[kClip] && exists[kSubj] && parity[kClip] == parity[kSubj]);
        }
        // A horizontal run separates the area above from the area below, so flipping the parity of
        // an input that has one gives its state just under the boundary.
        const int below_left = combine(op_, parity[kClip] ^ hc, parity[kSubj] ^ hs);
        const int below_right = combine(op_, parity[kClip] ^ hc ^ e->bundle[kBelow][kClip],
                                        parity[kSubj] ^ hs ^ e->bundle[kBelow][kSubj]);
        const int above_left = combine(op_, parity[kClip], parity[kSubj]);
        const int above_right =
            combine(op_, parity[kClip] ^ e->bundle[kAbove][kClip], parity[kSubj] ^ e->bundle[kAbove][kSubj]);

        // From here on the parity describes the area to the right of `e`. The four corner values
        // above must therefore be computed first.
        parity[kClip] ^= e->bundle[kAbove][kClip];
        parity[kSubj] ^= e->bundle[kAbove][kSubj];
        for (int t : {kClip, kSubj}) {
            // An edge starting here (exists 1) that leaves parity 1 picks column ((1 - 1) << 1) +
            // 1 = 1, which turns kNoHoriz into kTopHoriz. An edge on both levels uses columns 4
            // and 5, and there kNoHoriz stays.
            if (exists[t]) horiz[t] = kNextHoriz[horiz[t]][((exists[t] - 1) << 1) + parity[t]];
        }
        if (!contributing) continue;

        const double xb = e->xb;
        switch (below_left | (below_right << 1) | (above_left << 2) | (above_right << 3)) {
            case kExtMin:
            case kIntMin:
                // The result begins to the right of this point. The new polygon is kept in `cf` so
                // that the matching edge further right can take its other end.
                start_poly(e, xb, yb);
                px = xb;
                cf = e->outp[kAbove];
                break;
            case kExtRightInter:
                // The right border of a region that started further left: the chain in `cf` gains
                // its right end and is handed to this edge.
                extend_right(cf, xb);
                e->outp[kAbove] = cf;
                cf = nullptr;
                break;
            case kExtLeftInter:
                // The left border ends at a flat top. Its polygon becomes `cf` and runs along the
                // boundary until an edge on the right closes it.
                add_left(e->outp[kBelow], xb, yb);
                px = xb;
                cf = e->outp[kBelow];
                break;
            case kExtMax:
                extend_left(cf, xb);
                // The region ends here, so the two borders are joined as an outer contour.
                merge(cf, e->outp[kBelow], false);
                cf = nullptr;
                break;
            case kIntLeftInter:
                extend_left(cf, xb);
                e->outp[kAbove] = cf;
                cf = nullptr;
                break;
            case kIntRightInter:
                add_right(e->outp[kBelow], xb, yb);
                px = xb;
                cf = e->outp[kBelow];
                e->outp[kBelow] = nullptr;
                break;
            case kIntMax:
                extend_right(cf, xb);
                // Here a gap inside the result closes, so the join makes a hole.
                merge(cf, e->outp[kBelow], true);
                cf = nullptr;
                e->outp[kBelow] = nullptr;
                break;
            case kIntMaxMin:
                // One polygon is closed and another begins at the same point. The join has to come
                // first because `cf` is then replaced by the new polygon.
                extend_right(cf, xb);
                merge(cf, e->outp[kBelow], true);
                e->outp[kBelow] = nullptr;
                start_poly(e, xb, yb);
                cf = e->outp[kAbove];
                break;
            case kExtMaxMin:
                extend_left(cf, xb);
                merge(cf, e->outp[kBelow], false);
                e->outp[kBelow] = nullptr;
                start_poly(e, xb, yb);
                cf = e->outp[kAbove];
                break;
            case kLeftEdge:
                // A vertex is needed only where the edge itself starts, meaning the bound bends
                // here. An edge running straight through the boundary passes its polygon upwards
                // without a new point.
                if (e->bot.y == yb) add_left(e->outp[kBelow], xb, yb);
                e->outp[kAbove] = e->outp[kBelow];
                px = xb;
                break;
            case kRightEdge:
                if (e->bot.y == yb) add_right(e->outp[kBelow], xb, yb);
                e->outp[kAbove] = e->outp[kBelow];
                px = xb;
                break;
            default:
                break;
        }
    }
}

// Removes edges ending on the boundary; the others get their x at the top of the beam.
void Clipper::retire_and_advance_x(double yb, double yt) {
    for (Edge* e = aet_; e; e = e->next) {
        // Edges with a successor were already replaced in step_to_next_beam, so those that leave
        // here are the last of their bound. The removed edge keeps its own `next`, which lets the
        // loop carry on.
        if (e->top.y == yb) {
            Edge* before = e->prev;
            Edge* after = e->next;
            if (before) before->next = after; else aet_ = after;
            if (after) after->prev = before;
            // A retiring bundle head hands its output to the tail beneath it.
            if (e->bstate[kBelow] == kBundleHead && before && before->bstate[kBelow] == kBundleTail) {
                before->outp[kBelow] = e->outp[kBelow];
                before->bstate[kBelow] = kUnbundled;
                // If another tail lies beneath, the edge that took over becomes the head of what
                // is left of the bundle.
                if (before->prev && before->prev->bstate[kBelow] == kBundleTail) {
                    before->bstate[kBelow] = kBundleHead;
                }
            }
        } else {
            // An edge that ends at the top of the beam uses its stored end point, so it meets its
            // successor exactly and without rounding error.
            e->xt = (e->top.y == yt) ? e->top.x : e->bot.x + e->dx * (yt - e->bot.y);
        }
    }
}

void Clipper::add_crossing(Edge* e0, Edge* e1, double x, double y) {
    // Kept in rising y. A crossing at an equal y goes behind the earlier ones, preserving the
    // order in which they were found.
    Crossing** slot = &crossings_;
    while (*slot && (*slot)->point.y <= y) slot = &(*slot)->next;
    Crossing* node = arena_.make<Crossing>("IT insertion");
    node->ie[0] = e0;
    node->ie[1] = e1;
    node->point.x = x;
    node->point.y = y;
    node->next = *slot;
    *slot = node;
}

// Walks the active edges left to right keeping them sorted by their top x; every edge passed on
// the way is crossed inside the beam.
void Clipper::find_crossings(double dy) {
    // The list is built afresh for each beam; the old records stay in the arena until the clip
    // ends.
    crossings_ = nullptr;
    SortedEdge* st = nullptr;
    for (Edge* e = aet_; e; e = e->next) {
        // Covered tails are left out, since they move with their head. A head whose flags
        // cancelled still takes part, because its place among the active edges has to stay right.
        if (!(e->bstate[kAbove] == kBundleHead || e->bundle[kAbove][kClip] || e->bundle[kAbove][kSubj])) continue;
        SortedEdge** slot = &st;
        while (*slot) {
            SortedEdge* s = *slot;
            const double den = (s->xt - s->xb) - (e->xt - e->xb);
            // The list runs from the largest top x downwards, so the first edge that ends to the
            // left or level stops the search. Parallel edges stop it too, as they have no single
            // meeting point.
            if (e->xt >= s->xt || e->dx == s->dx || std::fabs(den) <= DBL_EPSILON) break;
            // r is the fraction of the beam height at which the edges meet. With s going from 0 to
            // 10 and e from 4 to 2, den is 10 - (-2) = 12, r = 4 / 12, and both edges are at x =
            // 3.33 a third of the way up.
            const double r = (e->xb - s->xb) / den;
            add_crossing(s->edge, e, s->xb + r * (s->xt - s->xb), r * dy);
            slot = &s->prev;
        }
        SortedEdge* node = arena_.make<SortedEdge>("ST insertion");
        node->edge = e;
        node->xb = e->xb;
        node->xt = e->xt;
        node->dx = e->dx;
        // `slot` stopped behind the edges that were passed, so inserting here keeps the list
        // sorted.
        node->prev = *slot;
        *slot = node;
    }
}

// Moves e1's bundle in front of e0's bundle.
void Clipper::swap_in_active(Edge* e0, Edge* e1) {
    // Bundles move as blocks: the order first0..e0, first1..e1 becomes first1..e1, first0..e0.
    // e1's bundle must follow e0 directly, because e0->next is taken as its first edge.
    Edge* first0 = e0;
    if (e0->bstate[kAbove] == kBundleHead) {
        first0 = e0->prev;
        // A head stands to the right of its tail, so a head at the very front of the list is
        // inconsistent.
        if (!first0) throw SweepFailure{};
        while (first0->prev && first0->prev->bstate[kAbove] == kBundleTail) first0 = first0->prev;
    }
    Edge* before = first0->prev;
    Edge* first1 = e0->next;
    Edge* after = e1->next;
    if (before) before->next = first1; else aet_ = first1;
    first1->prev = before;
    e1->next = first0;
    first0->prev = e1;
    e0->next = after;
    if (after) after->prev = e0;
}

// True when e1's bundle directly follows e0 in the active edge list.
bool bundles_adjacent(const Edge* e0, const Edge* e1) {
    // The tails of e1's bundle lie between e0 and e1, so they are stepped over; any other edge in
    // between means the two are not neighbours.
    const Edge* n = e0->next;
    while (n && n != e1 && n->bstate[kAbove] == kBundleTail) n = n->next;
    return n == e1;
}

// Crossings are sorted by y, but rounding (or several edges crossing at one point) can put a
// crossing before the one that makes its edges neighbours. Each step therefore takes the first
// remaining crossing of neighbouring edges; when none is left the sweep cannot go on.
void Clipper::process_crossings(double yb) {
    std::vector<Crossing*> order;
    for (Crossing* it = crossings_; it; it = it->next) order.push_back(it);
    for (size_t k = 0; k < order.size(); ++k) {
        size_t j = k;
        while (j < order.size() && !bundles_adjacent(order[j]->ie[0], order[j]->ie[1])) ++j;
        if (j == order.size()) throw SweepFailure{};
        // Brings the chosen crossing to position k while the skipped ones keep their order, so
        // they are tried again first in the next round.
        std::rotate(order.begin() + static_cast<std::ptrdiff_t>(k), order.begin() + static_cast<std::ptrdiff_t>(j),
                    order.begin() + static_cast<std::ptrdiff_t>(j) + 1);
        Crossing* it = order[k];
        Edge* e0 = it->ie[0];
        Edge* e1 = it->ie[1];
        // A cancelled head borders no area, so its crossing only changes the order and adds no
        // vertex.
        if ((e0->bundle[kAbove][kClip] || e0->bundle[kAbove][kSubj]) &&
            (e1->bundle[kAbove][kClip] || e1->bundle[kAbove][kSubj])) {
            OutPoly* p = e0->outp[kAbove];
            OutPoly* q = e1->outp[kAbove];
            const double ix = it->point.x;
            // Crossings hold their height above the beam's bottom, which is added back here.
            const double iy = it->point.y + yb;
            int in[2];
            for (int t : {kClip, kSubj}) {
                // Tells whether the wedge beneath the crossing, between e0 and e1, lies in input
                // t. It does when e0 is a left side or e1 a right side; if neither belongs to that
                // input, both must carry the inside mark.
                in[t] = (e0->bundle[kAbove][t] && !e0->bside[t]) || (e1->bundle[kAbove][t] && e1->bside[t]) ||
                        (!e0->bundle[kAbove][t] && !e1->bundle[kAbove][t] && e0->bside[t] && e1->bside[t]);
            }
            // The wedge beneath is a0; passing e1 gives the right wedge a1, passing e0 the left
            // wedge a2, and passing both the upper wedge a3. As bits 0 to 3 they form the same
            // classes as on a boundary.
            const int a0 = combine(op_, in[kClip], in[kSubj]);
            const int a1 = combine(op_, in[kClip] ^ e1->bundle[kAbove][kClip], in[kSubj] ^ e1->bundle[kAbove][kSubj]);
            const int a2 = combine(op_, in[kClip] ^ e0->bundle[kAbove][kClip], in[kSubj] ^ e0->bundle[kAbove][kSubj]);
            const int a3 = combine(op_, in[kClip] ^ e1->bundle[kAbove][kClip] ^ e0->bundle[kAbove][kClip],
                                   in[kSubj] ^ e1->bundle[kAbove][kSubj] ^ e0->bundle[kAbove][kSubj]);
            switch (a0 | (a1 << 1) | (a2 << 2) | (a3 << 3)) {
                case kExtMin:
                case kIntMin:
                    // Just above the crossing the result lies between the two edges, so both of
                    // them share the new polygon.
                    start_poly(e0, ix, iy);
                    e1->outp[kAbove] = e0->outp[kAbove];
                    break;
                case kExtRightInter:
                    if (p) {
                        // Here the left wedge is in the result. Its right border was e0 below the
                        // crossing and is e1 above, so the polygon changes hands and e0 is left
                        // without one.
                        add_right(p, ix, iy);
                        e1->outp[kAbove] = p;
                        e0->outp[kAbove] = nullptr;
                    }
                    break;
                case kExtLeftInter:
                    if (q) {
                        // The mirror case: the right wedge is bordered by e1 below the crossing
                        // and by e0 above it.
                        add_left(q, ix, iy);
                        e0->outp[kAbove] = q;
                        e1->outp[kAbove] = nullptr;
                    }
                    break;
                case kExtMax:
                    if (p && q) {
                        add_left(p, ix, iy);
                        // The region between the edges closes at this point, so neither edge
                        // borders an output polygon afterwards.
                        merge(p, q, false);
                        e0->outp[kAbove] = nullptr;
                        e1->outp[kAbove] = nullptr;
                    }
                    break;
                case kIntLeftInter:
                    if (p) {
                        add_left(p, ix, iy);
                        e1->outp[kAbove] = p;
                        e0->outp[kAbove] = nullptr;
                    }
                    break;
                case kIntRightInter:
                    if (q) {
                        add_right(q, ix, iy);
                        e0->outp[kAbove] = q;
                        e1->outp[kAbove] = nullptr;
                    }
                    break;
                case kIntMax:
                    if (p && q) {
                        add_right(p, ix, iy);
                        merge(p, q, true);
                        e0->outp[kAbove] = nullptr;
                        e1->outp[kAbove] = nullptr;
                    }
                    break;
                case kIntMaxMin:
                    if (p && q) {
                        add_right(p, ix, iy);
                        merge(p, q, true);
                        // The old polygons must be joined before this call, which overwrites the
                        // output of e0.
                        start_poly(e0, ix, iy);
                        e1->outp[kAbove] = e0->outp[kAbove];
                    }
                    break;
                case kExtMaxMin:
                    if (p && q) {
                        add_left(p, ix, iy);
                        merge(p, q, false);
                        start_poly(e0, ix, iy);
                        e1->outp[kAbove] = e0->outp[kAbove];
                    }
                    break;
                default:
                    break;
            }
        }
        // Crossing an edge of an input flips the other edge's side of that input.
        for (int t : {kClip, kSubj}) {
            // The flags are read crosswise: e0's presence flips the side of e1, and the other way
            // round.
            const int flip1 = e0->bundle[kAbove][t];
            const int flip0 = e1->bundle[kAbove][t];
            if (flip1) e1->bside[t] = !e1->bside[t];
            if (flip0) e0->bside[t] = !e0->bside[t];
        }
        // Done last, so that the next search for neighbouring edges sees the new left-to-right
        // order.
        swap_in_active(e0, e1);
    }
}

// Edges ending at the top of the beam hand over to their successor in the bound.
void Clipper::step_to_next_beam(double yt) {
    Edge* after = nullptr;
    for (Edge* e = aet_; e; e = after) {
        after = e->next;
        Edge* succ = e->succ;
        // The successor takes over the place in the list along with the state that lay above,
        // which is now below. An edge without a successor takes the other branch and stays for one
        // more boundary, where process_boundary closes its polygon and retire_and_advance_x
        // removes it.
        if (e->top.y == yt && succ) {
            succ->outp[kBelow] = e->outp[kAbove];
            succ->bstate[kBelow] = e->bstate[kAbove];
            succ->bundle[kBelow][kClip] = e->bundle[kAbove][kClip];
            succ->bundle[kBelow][kSubj] = e->bundle[kAbove][kSubj];
            Edge* before = e->prev;
            if (before) before->next = succ; else aet_ = succ;
            if (after) after->prev = succ;
            succ->prev = before;
            succ->next = after;
        } else {
            e->outp[kBelow] = e->outp[kAbove];
            e->bstate[kBelow] = e->bstate[kAbove];
            e->bundle[kBelow][kClip] = e->bundle[kAbove][kClip];
            e->bundle[kBelow][kSubj] = e->bundle[kAbove][kSubj];
            // The top of the finished beam is the bottom of the next. A successor needs no such
            // step, as its xb was set from its own lower vertex.
            e->xb = e->xt;
        }
        e->outp[kAbove] = nullptr;
    }
}

void Clipper::sweep() {
    try {
        std::sort(beam_ys_.begin(), beam_ys_.end());
        // Levels are merged only when exactly equal, so two very close values give a very thin
        // beam of their own.
        beam_ys_.erase(std::unique(beam_ys_.begin(), beam_ys_.end()), beam_ys_.end());
    } catch (const std::bad_alloc&) {
        throw AllocFailure{"sbt creation"};
    }
    int parity[2] = {kLeft, kLeft};
    // Starting the clip parity inside inverts the clip polygon, which is what lets combine treat a
    // difference as an intersection.
    if (op_ == GPC_DIFF) parity[kClip] = kRight;

    LocalMin* next_min = minima_;
    const size_t beams = beam_ys_.size();
    for (size_t b = 0; b < beams; ++b) {
        const double yb = beam_ys_[b];
        const bool has_top = b + 1 < beams;
        // The highest level has no beam above it. It is still visited so that the polygons ending
        // there are closed, and the loop stops before the crossing steps.
        const double yt = has_top ? beam_ys_[b + 1] : yb;

        // Minima are sorted and each of their y values is also a beam level, so comparing with the
        // first one left is enough.
        if (next_min && next_min->y == yb) {
            for (Edge* e = next_min->first_bound; e; e = e->next_bound) add_to_active(e);
            next_min = next_min->next;
        }
        // The order matters: bundles settle the presence flags that process_boundary reads,
        // finished edges must still be there to close polygons, and the crossing search needs the
        // top x set by retire_and_advance_x.
        bundle_boundary(yb);
        process_boundary(yb, parity);
        retire_and_advance_x(yb, yt);
        if (!has_top) break;
        find_crossings(yt - yb);
        process_crossings(yb);
        step_to_next_beam(yt);
    }
}

void Clipper::write_result(gpc_polygon& result) {
    // Two passes over the polygons: the first counts vertices and the contours worth keeping, the
    // second allocates and fills them. An exception in either leaves `result` without a partial
    // contour.
    int count = 0;
    for (OutPoly* p = out_; p; p = p->next) {
        if (!p->active) continue;
        int n = 0;
        for (OutVertex* v = p->proxy->v[kLeft]; v; v = v->next) {
            if (static_cast<size_t>(++n) > vertices_made_) throw SweepFailure{};  // a chain closed on itself
        }
        p->active = n > 2 ? n : 0;  // fewer than three vertices enclose nothing
        if (p->active) ++count;
    }
    result = gpc_polygon{0, nullptr, nullptr};
    if (count == 0) return;
    gpc_polygon out{0, nullptr, nullptr};
    try {
        out.hole = checked_malloc<int>(static_cast<size_t>(count), "hole flag table creation");
        out.contour = checked_malloc<gpc_vertex_list>(static_cast<size_t>(count), "contour creation");
        for (OutPoly* p = out_; p; p = p->next) {
            if (!p->active) continue;
            gpc_vertex_list& list = out.contour[out.num_contours];
            list.num_vertices = 0;
            list.vertex = checked_malloc<gpc_vertex>(static_cast<size_t>(p->active), "vertex creation");
            list.num_vertices = p->active;
            out.hole[out.num_contours] = p->proxy->hole;
            // Counted only after its vertex array exists, so the cleanup below frees exactly the
            // contours that were filled.
            ++out.num_contours;
            int i = p->active - 1;
            // Filled from the back, so a contour lists its vertices from the right end of the
            // chain to the left.
            for (OutVertex* v = p->proxy->v[kLeft]; v; v = v->next, --i) list.vertex[i] = gpc_vertex{v->x, v->y};
        }
    } catch (const AllocFailure&) {
        gpc_free_polygon(&out);
        throw;
    }
    result = out;
}

void release_aliases(gpc_polygon* subject, gpc_polygon* clip, gpc_polygon* result) {
    // `result` may be the same object as an input, whose arrays would be lost when it is
    // overwritten. Inputs that are separate objects stay untouched, and one object passed for all
    // three is freed once.
    if (subject == result) gpc_free_polygon(subject);
    if (clip == result && clip != subject) gpc_free_polygon(clip);
}

// Trapezoids of a clipper result, each as a strip of four vertices (two triangles).
int polygon_to_strips(const gpc_polygon& poly, gpc_tristrip* result) {
    // Cuts the polygon at each vertex level into slabs and pairs up the sides crossing a slab,
    // which gives one trapezoid per pair. Between neighbouring levels no side starts or ends, so a
    // side either spans the slab completely or is not in it.
    struct Seg {
        gpc_vertex lo;
        gpc_vertex hi;
    };
    std::vector<gpc_vertex_list> strips;
    try {
        std::vector<Seg> segs;
        std::vector<double> ys;
        for (int c = 0; c < poly.num_contours; ++c) {
            const gpc_vertex_list& l = poly.contour[c];
            for (int i = 0; i < l.num_vertices; ++i) {
                const gpc_vertex a = l.vertex[i];
                const gpc_vertex b = l.vertex[(i + 1) % l.num_vertices];
                ys.push_back(a.y);
                // Horizontal sides bound no slab and are left out, which also keeps the slope's
                // divisor above zero.
                if (a.y != b.y) segs.push_back(a.y < b.y ? Seg{a, b} : Seg{b, a});
            }
        }
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        struct Span {
            double x0;
            double x1;
        };
        std::vector<Span> spans;
        for (size_t k = 0; k + 1 < ys.size(); ++k) {
            const double y0 = ys[k];
            const double y1 = ys[k + 1];
            spans.clear();
            for (const Seg& s : segs) {
                if (s.lo.y > y0 || s.hi.y < y1) continue;
                const double slope = (s.hi.x - s.lo.x) / (s.hi.y - s.lo.y);
                spans.push_back(Span{s.lo.x + slope * (y0 - s.lo.y), s.lo.x + slope * (y1 - s.lo.y)});
            }
            // Sorting by x0 + x1 compares the middles of the sides. Two sides leaving one point, 2
            // to 0 and 2 to 5, have sums 2 and 7 and so come out in the right order although their
            // lower ends are equal.
            std::sort(spans.begin(), spans.end(),
                      [](const Span& a, const Span& b) { return a.x0 + a.x1 < b.x0 + b.x1; });
            // Sides are taken in pairs, entering and leaving. The gap between two pairs lies
            // outside the polygon or in a hole.
            for (size_t i = 0; i + 1 < spans.size(); i += 2) {
                gpc_vertex_list strip{4, checked_malloc<gpc_vertex>(4, "tristrip vertex creation")};
                // The order lower left, lower right, upper left, upper right makes the first three
                // and the last three vertices the two triangles of the strip.
                strip.vertex[0] = gpc_vertex{spans[i].x0, y0};
                strip.vertex[1] = gpc_vertex{spans[i + 1].x0, y0};
                strip.vertex[2] = gpc_vertex{spans[i].x1, y1};
                strip.vertex[3] = gpc_vertex{spans[i + 1].x1, y1};
                try {
                    strips.push_back(strip);
                } catch (const std::bad_alloc&) {
                    // The array is not in `strips` yet, so the cleanup loops below would miss it.
                    std::free(strip.vertex);
                    throw AllocFailure{"tristrip list creation"};
                }
            }
        }
        result->strip = checked_malloc<gpc_vertex_list>(strips.size(), "tristrip creation");
    } catch (const std::bad_alloc&) {
        for (gpc_vertex_list& s : strips) std::free(s.vertex);
        report_failure("tristrip node creation");
        *result = gpc_tristrip{0, nullptr};
        return GPC_NO_MEMORY;
    } catch (const AllocFailure& failure) {
        for (gpc_vertex_list& s : strips) std::free(s.vertex);
        report_failure(failure.tag);
        *result = gpc_tristrip{0, nullptr};
        return GPC_NO_MEMORY;
    }
    result->num_strips = static_cast<int>(strips.size());
    // Copies the list entries but not the vertex arrays, whose ownership passes to `result`; they
    // must not be freed here any more.
    if (!strips.empty()) std::memcpy(result->strip, strips.data(), strips.size() * sizeof(gpc_vertex_list));
    return GPC_OK;
}

}  // namespace

int gpc_polygon_clip(gpc_op op, gpc_polygon* subject, gpc_polygon* clip, gpc_polygon* result) {
    if (!result) return GPC_BAD_INPUT;
    if (op < GPC_DIFF || op > GPC_UNION || !polygon_is_valid(subject) || !polygon_is_valid(clip)) {
        // Bad input is reported without freeing anything, so a result that is also an input keeps
        // its contents.
        if (result != subject && result != clip) *result = gpc_polygon{0, nullptr, nullptr};
        return GPC_BAD_INPUT;
    }
    const gpc_polygon empty{0, nullptr, nullptr};
    // These combinations are empty by definition. A union or exclusive or with one empty side, or
    // a difference with an empty clip, still goes through the sweep.
    if ((subject->num_contours == 0 && clip->num_contours == 0) ||
        (subject->num_contours == 0 && (op == GPC_INT || op == GPC_DIFF)) ||
        (clip->num_contours == 0 && op == GPC_INT)) {
        release_aliases(subject, clip, result);
        *result = empty;
        return GPC_OK;
    }
    gpc_polygon out = empty;
    try {
        std::vector<char> subj_used(static_cast<size_t>(subject->num_contours), 1);
        std::vector<char> clip_used(static_cast<size_t>(clip->num_contours), 1);
        // Boxes are compared only for intersection and difference; in a union or exclusive or a
        // contour standing alone is part of the result.
        if ((op == GPC_INT || op == GPC_DIFF) && subject->num_contours > 0 && clip->num_contours > 0) {
            minimax_test(*subject, *clip, op, subj_used, clip_used);
        }
        Clipper clipper(op);
        clipper.add_polygon(*subject, kSubj, subj_used);
        clipper.add_polygon(*clip, kClip, clip_used);
        // No minimum means that the contours were all dropped or flat, and the result stays empty.
        if (!clipper.empty()) {
            clipper.sweep();
            clipper.write_result(out);
        }
    } catch (const SweepFailure&) {
        // A failure after validation gives an empty result and also releases an input that doubles
        // as `result`, so its old contents are gone in that case.
        release_aliases(subject, clip, result);
        *result = empty;
        return GPC_DEGENERATE;
    } catch (const AllocFailure& failure) {
        report_failure(failure.tag);
        release_aliases(subject, clip, result);
        *result = empty;
        return GPC_NO_MEMORY;
    } catch (const std::bad_alloc&) {
        report_failure("overlap table creation");
        release_aliases(subject, clip, result);
        *result = empty;
        return GPC_NO_MEMORY;
    }
    // The inputs are released only now, because the sweep has been reading them until this point.
    release_aliases(subject, clip, result);
    *result = out;
    return GPC_OK;
}

int gpc_tristrip_clip(gpc_op op, gpc_polygon* subject, gpc_polygon* clip, gpc_tristrip* result) {
    if (!result) return GPC_BAD_INPUT;
    // The clip writes to a polygon of its own, so `subject` and `clip` cannot be its result and
    // are kept whatever the outcome.
    gpc_polygon poly{0, nullptr, nullptr};
    const int status = gpc_polygon_clip(op, subject, clip, &poly);
    if (status != GPC_OK) {
        *result = gpc_tristrip{0, nullptr};
        return status;
    }
    const int strip_status = polygon_to_strips(poly, result);
    gpc_free_polygon(&poly);
    return strip_status;
}

int gpc_polygon_to_tristrip(gpc_polygon* polygon, gpc_tristrip* result) {
    // Subtracting nothing leaves the area of the polygon as it is, so this reuses the clip to get
    // contours that can be cut into strips.
    gpc_polygon nothing{0, nullptr, nullptr};
    return gpc_tristrip_clip(GPC_DIFF, polygon, &nothing, result);
}

int gpc_add_contour(gpc_polygon* p, const gpc_vertex_list* contour, int hole) {
    if (!p || !contour || p->num_contours < 0 || (p->num_contours > 0 && !p->contour) ||
        contour->num_vertices < 0 || (contour->num_vertices > 0 && !contour->vertex)) {
        return GPC_BAD_INPUT;
    }
    // The new arrays are complete before `p` is changed, so bad input or a failed allocation
    // leaves the polygon as it was.
    const size_t n = static_cast<size_t>(p->num_contours) + 1;
    int* holes = nullptr;
    gpc_vertex_list* lists = nullptr;
    gpc_vertex* copy = nullptr;
    try {
        holes = checked_malloc<int>(n, "contour hole addition");
        lists = checked_malloc<gpc_vertex_list>(n, "contour addition");
        copy = checked_malloc<gpc_vertex>(static_cast<size_t>(contour->num_vertices), "contour addition");
    } catch (const AllocFailure& failure) {
        // `copy` is the last allocation, so when one of them fails there is no vertex block to
        // free.
        std::free(holes);
        std::free(lists);
        report_failure(failure.tag);
        return GPC_NO_MEMORY;
    }
    for (int c = 0; c < p->num_contours; ++c) {
        // A polygon without a hole table is accepted, and its contours then count as outer ones.
        holes[c] = p->hole ? p->hole[c] : 0;
        // Moves the existing vertex arrays over by pointer, which is why only the two outer arrays
        // are freed below.
        lists[c] = p->contour[c];
    }
    // An empty contour has a null copy, which must not be handed to memcpy.
    if (contour->num_vertices > 0) {
        std::memcpy(copy, contour->vertex, static_cast<size_t>(contour->num_vertices) * sizeof(gpc_vertex));
    }
    holes[n - 1] = hole;
    lists[n - 1] = gpc_vertex_list{contour->num_vertices, copy};
    std::free(p->hole);
    std::free(p->contour);
    p->hole = holes;
    p->contour = lists;
    p->num_contours = static_cast<int>(n);
    return GPC_OK;
}

void gpc_free_polygon(gpc_polygon* p) {
    if (!p) return;
    if (p->contour) {
        // Frees the arrays inside the struct but not the struct itself. Clearing the fields
        // afterwards turns a repeated call into a no-op.
        for (int c = 0; c < p->num_contours; ++c) std::free(p->contour[c].vertex);
    }
    std::free(p->hole);
    std::free(p->contour);
    p->hole = nullptr;
    p->contour = nullptr;
    p->num_contours = 0;
}

void gpc_free_tristrip(gpc_tristrip* t) {
    if (!t) return;
    if (t->strip) {
        // The vertex arrays must go before the list that holds their pointers.
        for (int s = 0; s < t->num_strips; ++s) std::free(t->strip[s].vertex);
    }
    std::free(t->strip);
    t->strip = nullptr;
    t->num_strips = 0;
}

}  // namespace gpc
