#pragma once

// Perspective-corrected crops of detected quadrilaterals.
//
// Every crop is bounded: an empty source, a quadrilateral with fewer than eight values, a
// non-finite or degenerate one (singular transform) or an output side below 1 gives an empty
// `dst` (and an empty transform); no OpenCV exception escapes. Output sides above
// kMaxCropSide are capped at it, the content scaled to fit.

#include <opencv2/core.hpp>

#include <vector>

#include "core/records/ocr_result.h"

namespace qal_lunvek {

constexpr int kMaxCropSide = 10240;

// Margin crop of r's clockwise `coords`. Margins are the ratios times the mean height, truncated
// (negative ratios move corners inward). Corners are pushed outward in image order starting at
// object corner `start` (the orientation class), clamped to the image on the side they move
// towards, and written in that order into r's `crop_coords`. The crop is (mean width + left +
// right margins) x (mean height + top + bottom margins), the object upright. `inv` maps crop
// coordinates back into `src`. Returns 0, or QAL_BAD_ARGUMENT with `dst` and `inv` empty.
int get_warpped_image_general(cv::Mat& dst, cv::Mat& inv, const cv::Mat& src, tesk::OcrResult& r, float left,
                              float right, float top, float bottom, int start);

// The same crop, writing nothing into r.
int get_warpped_image(cv::Mat& dst, cv::Mat& inv, const cv::Mat& src, const tesk::OcrResult& r, float left,
                      float right, float top, float bottom, int start);
// left = right = x_ratio, top = bottom = y_ratio.
int get_warpped_image(cv::Mat& dst, cv::Mat& inv, const cv::Mat& src, const tesk::OcrResult& r, float x_ratio,
                      float y_ratio, int start);

// Perspective crop of `quad` into a width x height image; a side below 1 is taken from the
// longer of the two opposite edges. Returns the homography, or an empty Mat with `dst` empty.
cv::Mat crop(const cv::Mat& src, std::vector<float> quad, cv::Mat& dst, int height, int width);

// Crops of an anticlockwise quadrilateral (P0 top-left, P1 bottom-left, P2 bottom-right, P3
// top-right) with margins from the bounding-box height. Corners that cross over after the
// margins give a 1 x 1 black image. Return 0, or QAL_BAD_ARGUMENT with `dst` empty.
int get_warpped_image(cv::Mat& dst, const cv::Mat& src, const tesk::OcrResult& r, float left, float right,
                      float top, float bottom);
int get_warpped_image(cv::Mat& dst, const cv::Mat& src, const tesk::OcrResult& r, float ratio);
int get_warpped_image(cv::Mat& dst, const cv::Mat& src, const tesk::OcrResult& r, float x_ratio, float y_ratio);
int get_warpped_image_no_img_copy(cv::Mat& dst, const cv::Mat& src, const tesk::OcrResult& r, float left,
                                  float right, float top, float bottom);

// Anticlockwise quadrilateral into its minimum-area rectangle plus a small margin (bicubic);
// a 1 x 1 black image when it lies outside `src`. Returns 0, or QAL_BAD_ARGUMENT.
int get_warpped_image_exact(cv::Mat& dst, const cv::Mat& src, const tesk::OcrResult& r);

// pts[2], pts[1], pts[0], pts[3] onto the upright side lengths of `rect` (bicubic, deep copy);
// a copy of `src` when the points lie outside it. Returns 0, or QAL_BAD_ARGUMENT.
int get_warpped_image_rotate_rect(std::vector<cv::Point2f>& pts, cv::RotatedRect& rect, cv::Mat& src, cv::Mat& dst);

// View (no copy) of the box {x0, y0, x1, y1} widened by the ratios times its height, clamped to
// `src`; a 1 x 1 black image when nothing is left. Returns 0, or QAL_BAD_ARGUMENT.
int get_cropped_image(cv::Mat& dst, const cv::Mat& src, std::vector<float>& box, float x_ratio, float y_ratio);
int get_cropped_image(cv::Mat& dst, const cv::Mat& src, std::vector<float>& box, float ratio);

// Deep copy of `src` turned by (to - from + 4) % 4 quarter turns: 1 anticlockwise, 2 half,
// 3 clockwise. Returns 0.
int rotate_full_img(cv::Mat src, int from, int to, cv::Mat& dst);

}  // namespace qal_lunvek
