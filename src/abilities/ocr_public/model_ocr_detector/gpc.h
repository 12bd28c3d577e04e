#pragma once

// General polygon clipper: difference, intersection, exclusive-or and union of two polygons with
// any number of contours and holes, by Vatti's scan-beam algorithm. The public records use C
// memory (malloc/free) so that results can be handed around and released with gpc_free_*.

namespace gpc {

struct gpc_vertex {
    double x;
    double y;
};

struct gpc_vertex_list {
    int num_vertices;
    gpc_vertex* vertex;
};

struct gpc_polygon {
    int num_contours;
    int* hole;                  // one flag per contour, non-zero for a hole
    gpc_vertex_list* contour;
};

struct gpc_tristrip {
    int num_strips;
    gpc_vertex_list* strip;
};

enum gpc_op { GPC_DIFF = 0, GPC_INT = 1, GPC_XOR = 2, GPC_UNION = 3 };

// Status of the clipper calls.
enum gpc_status {
    GPC_OK = 0,
    GPC_BAD_INPUT = 1,      // negative counts, null arrays behind non-zero counts, non-finite
                            // coordinates, or an operation outside gpc_op
    GPC_NO_MEMORY = 2,      // an allocation failed; the message names it on standard error
    GPC_DEGENERATE = 3,     // the sweep met an edge order it cannot continue from consistently
                            // (rounding at coincident vertices or crossings); no result
};

// Computes `subject` op `clip` into `result`; a self-intersecting contour encloses what the
// even-odd rule gives. The inputs are not changed; `result` may be one of them. Every step is
// bounded by the number of vertices and crossings. Returns GPC_OK with the result polygon
// (holes flagged), or an error status with `result` set to the empty polygon (its previous
// contents are overwritten without being freed, except when it aliases an input, which is then
// freed on success).
int gpc_polygon_clip(gpc_op op, gpc_polygon* subject, gpc_polygon* clip, gpc_polygon* result);

// The same clipping with the result as triangle strips (one strip per trapezoid of the result).
// Returns GPC_OK, or an error status with `result` empty.
int gpc_tristrip_clip(gpc_op op, gpc_polygon* subject, gpc_polygon* clip, gpc_tristrip* result);

// The polygon as triangle strips (clipped against the empty polygon by union).
int gpc_polygon_to_tristrip(gpc_polygon* polygon, gpc_tristrip* result);

// Appends a deep copy of `contour` with its hole flag. Returns GPC_OK, GPC_BAD_INPUT for a null
// or malformed argument, or GPC_NO_MEMORY with `p` left unchanged.
int gpc_add_contour(gpc_polygon* p, const gpc_vertex_list* contour, int hole);

// Frees every array of `p`, sets the pointers to null and the count to 0. Null is a no-op.
void gpc_free_polygon(gpc_polygon* p);
void gpc_free_tristrip(gpc_tristrip* t);

}  // namespace gpc
