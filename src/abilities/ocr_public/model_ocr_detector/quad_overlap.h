#pragma once

// Area and overlap measures of two quadrilaterals given as corner arrays x0 y0 x1 y1 x2 y2 x3 y3,
// without point lists or heap allocation: the suppression of detector candidates measures every
// overlapping pair, and nearly all of them are convex.

namespace qal_lunvek {

// poly_area of the four corners.
float quad_area(const float* q);

// poly_intersect_area of the two quadrilaterals (b is the subject, a the clip polygon), equal to
// the general clipper's measure within single-precision rounding. Two strictly convex
// quadrilaterals are clipped on the stack; everything else goes through the general clipper:
// non-convex, self-intersecting or degenerate corners, non-finite coordinates (-1), and an
// overlap that is only a sliver, where the clipper's coincidence tolerance decides. Returns 0
// when they only touch or do not meet.
float quad_intersect_area(const float* a, const float* b);

}  // namespace qal_lunvek
