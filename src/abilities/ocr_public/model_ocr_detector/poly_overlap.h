#pragma once

// Area and overlap measures of small polygons (detector quadrilaterals), over the clipper.
// Both measures count half the closed perimeter on top of the enclosed area, so touching or
// degenerate shapes never measure 0 on their own.

#include <opencv2/core.hpp>

#include <vector>

#include "abilities/ocr_public/model_ocr_detector/gpc.h"

namespace qal_lunvek {

// |contour area| + 0.5 * closed perimeter of `pts`, in double precision, returned as float.
// An empty list measures 0.
float poly_area(const std::vector<cv::Point2f>& pts);

// The measure of poly_area summed over the contours of the intersection of `a` and `b`
// (b is the subject, a the clip polygon); self-intersecting input counts by the even-odd rule.
// Returns 0 when they only touch or do not meet, and -1 when the clipper fails (non-finite
// coordinates, no memory, a degenerate sweep), which callers take as no overlap.
// Two quadrilaterals take the convex fast path of quad_intersect_area.
float poly_intersect_area(std::vector<cv::Point2f>& a, std::vector<cv::Point2f>& b);

// poly_intersect_area through the general clipper, whatever the shapes (b is the subject).
// Returns the measure, or -1 when the clipper fails.
float clipped_intersect_area(const cv::Point2f* a, size_t na, const cv::Point2f* b, size_t nb);

// The measure of poly_area over `n` points, with the arithmetic of cv::contourArea and
// cv::arcLength (double sums, single-precision edge lengths) but no point list. 0 for n == 0.
double polygon_measure(const cv::Point2f* pts, size_t n);

// Makes `poly` one contour (hole flag 0) of the points as doubles, in order. Earlier contents of
// `poly` are overwritten, not freed. Returns gpc::GPC_OK, or gpc::GPC_NO_MEMORY with `poly`
// empty.
int poly_wrapper(const std::vector<cv::Point2f>& pts, gpc::gpc_polygon& poly);

// Appends the contour's vertices, as floats, to `pts`.
void poly2vec(const gpc::gpc_vertex_list& contour, std::vector<cv::Point2f>& pts);

// Appends one point per row of a single-channel 32-bit float matrix with at least two columns,
// made of the row's first two values. Any other matrix appends nothing and logs an error.
void mat2vec(const cv::Mat& m, std::vector<cv::Point2f>& pts);

}  // namespace qal_lunvek
