#pragma once

// Geometry of detected quadrilaterals: eight floats x0, y0 .. x3, y3, corners P0..P3 taken as
// the object's top-left, top-right, bottom-right and bottom-left unless stated otherwise.

#include <opencv2/core.hpp>

#include <vector>

#include "core/records/ocr_result.h"

namespace qal_lunvek {

// Euclidean distance, in single precision.
float edge(float x1, float y1, float x2, float y2);

// Orientation class: the index of the object corner lying at the image's top-left. 0 upright,
// 1 a quarter turn anticlockwise, 3 a quarter turn clockwise, 2 upside down or no class fits
// (also for degenerate, non-finite or short quadrilaterals).
int get_origin_dir(const std::vector<float>& quad);

// Side lengths at the corner of `rect` with the smallest x + y (the earliest on ties, corner 0
// when every sum is 100000 or more): `w` towards the previous corner of RotatedRect::points,
// `h` towards the next. Returns `h`.
float compute_rrect_w_h(const cv::RotatedRect& rect, float& w, float& h);

// {xmin, ymin, xmax, ymax} of r's corners, from the bound 10000 / -1 (kept when r has none).
std::vector<float> find_min_rect_quad(const tesk::OcrResult& r);

// Swaps corners P1 and P3 (clockwise <-> anticlockwise order).
void clockwise2anti(tesk::OcrResult& r);

// Quarter turns of a point of a w x h image: type 0 (x, y), 1 (y, w-1-x), 2 (w-1-x, h-1-y),
// 3 (h-1-y, x). Returns 0, or -1 for another type with `out` untouched.
int rotate_point2f(int type, cv::Point2f p, int w, int h, cv::Point2f& out);

// rotate_point2f on every corner with type (type + 4) % 4; a negative remainder zeroes them.
// Returns 0.
int rotate_loc_region(tesk::OcrResult& r, int type, int w, int h);

// Rotation by `angle` radians about (w / 2, h / 2), relative to that centre. Returns 0.
int rotate_point2f_any_angle(float angle, cv::Point2f p, int w, int h, cv::Point2f& out);
int rotate_loc_region_any_angle(tesk::OcrResult& r, float angle, int w, int h);

// Adds (cx, cy). Returns 0.
int rotate_point2f_add_center(cv::Point2f p, float cx, float cy, cv::Point2f& out);
int rotate_loc_region_add_center(tesk::OcrResult& r, float cx, float cy);

// Maps (x, y) pairs through the 3x3 transform M; empty for an empty or non-3x3 M.
std::vector<float> coords_perspective_transform(std::vector<float> coords, cv::Mat M);

}  // namespace qal_lunvek
