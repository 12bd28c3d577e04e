#pragma once

// Network input of the classifiers that see the whole upright object (orientation, quality,
// risk): the image resized by the configured sides, placed in the top-left corner of a canvas
// of the mean colour, or cut to the canvas around its centre.

#include <opencv2/core.hpp>

#include <string>

#include "core/predictor/image_input_tensor.h"
#include "interface/qal_status.h"

struct cJSON;

namespace qal_lunvek {

class InitParamReader;

struct CanvasParam {
    int normalize_method = 1;  // FIX_LONGER_SIDE, the only method
    int target_longer_size = 0;
    int target_shorter_size = 0;
    int crop_size = 0;
    float mean_r = 123.68f;
    float mean_g = 116.78f;
    float mean_b = 103.94f;
    float std_r = 1.0f;
    float std_g = 1.0f;
    float std_b = 1.0f;
    bool is_color = true;

    // Normalisation of the RGB canvas planes.
    PlaneNorm plane_norm() const;
};

// Largest accepted target side and crop size.
constexpr int kMaxCanvasSide = 10240;

// Reads "resize_param" and "net_param" of `block` with their echo lines. Failures go to `reader`.
void read_canvas_param(InitParamReader& reader, const cJSON* block, CanvasParam& param);

// Init checks: sides and crop size within 0..kMaxCanvasSide, finite means, non-zero finite
// deviations. Logs the problem at error level; returns 0 or -1101.
QALStatus check_canvas_param(const std::string& ability, const CanvasParam& param);

// Canvas scale factors and size for an image of cols x rows (the table of the two sides).
void canvas_layout(int cols, int rows, const CanvasParam& param, float& scale_x, float& scale_y, cv::Size& canvas);

// Builds the 8-bit RGB canvas from an 8-bit BGR (or grey) image. Along an axis where the
// resized image is larger than the canvas its centred part is kept; along the other the mean
// colour fills the rest. Returns 0; -1101 for a zero target side (an empty image has zero
// sides) or `is_color` off; QAL_IMAGE_TOO_SMALL for a resized side below 1 or an image that is
// not 8-bit with one or three channels.
QALStatus make_classifier_canvas(const cv::Mat& image, const CanvasParam& param, cv::Mat& canvas);

}  // namespace qal_lunvek
