/*
 * Prepares a classifier's fixed-size RGB input from an 8-bit grey or BGR image, using sizes and
 * means read from JSON. canvas_layout decides the scales and canvas size from the configured
 * sides, then make_classifier_canvas resizes, cuts what overhangs and pads what falls short.
 * Reading and range checking are separate calls; the check belongs between reading the settings
 * and building a canvas, which does not repeat it. A side of 0 means that side is not configured.
 */
#include "abilities/classify_public/canvas_preprocess.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/abstract_ability/init_param_reader.h"
#include "core/logger/tav_logger.h"

namespace qal_lunvek {

namespace {

// Resized sides beyond this would only be cut away again; refuse them instead of allocating.
constexpr float kMaxResizedSide = 8.0f * kMaxCanvasSide;

// Offset and length of the part of a resized axis that goes onto the canvas.
void fit_axis(int resized, int canvas, int& offset, int& length) {
    // An overlong axis is cut around its centre: 300 on 224 gives offset 38 and length 224. A
    // shorter one is kept whole from 0, so 200 leaves 24 to pad.
    if (resized > canvas) {
        offset = (resized - canvas) / 2;
        length = canvas;
    } else {
        offset = 0;
        length = resized;
    }
}

}  // namespace

// Channels go out in R, G, B order to match the canvas, although the settings are read as B, G, R.
PlaneNorm CanvasParam::plane_norm() const {
    PlaneNorm norm;
    norm.mean[0] = mean_r;
    norm.mean[1] = mean_g;
    norm.mean[2] = mean_b;
    norm.std[0] = std_r;
    norm.std[1] = std_g;
    norm.std[2] = std_b;
    return norm;
}

void read_canvas_param(InitParamReader& reader, const cJSON* block, CanvasParam& param) {
    const cJSON* resize = block ? cJSON_GetObjectItem(block, "resize_param") : nullptr;
    reader.read_enum(resize, "normalize_method", {{"FIX_LONGER_SIDE", 1}}, param.normalize_method);
    reader.read_int(resize, "target_longer_size", param.target_longer_size);
    reader.read_int(resize, "target_shorter_size", param.target_shorter_size);
    reader.read_int(resize, "crop_size", param.crop_size);
    const cJSON* net = block ? cJSON_GetObjectItem(block, "net_param") : nullptr;
    reader.read_float(net, "mean_b", param.mean_b);
    reader.read_float(net, "mean_g", param.mean_g);
    reader.read_float(net, "mean_r", param.mean_r);
    reader.read_float(net, "std_b", param.std_b);
    reader.read_float(net, "std_g", param.std_g);
    reader.read_float(net, "std_r", param.std_r);
    if (json_has(net, "is_color")) {
        reader.read_switch(net, "is_color", param.is_color, nullptr, false);
        std::cout << "init param: get is_color" << std::endl;
    }
}

QALStatus check_canvas_param(const std::string& ability, const CanvasParam& param) {
    for (int side : {param.target_longer_size, param.target_shorter_size, param.crop_size}) {
        if (side < 0 || side > kMaxCanvasSide) {
            TAV_ERROR("[{}] resize_param sides must lie within 0 to {}", ability, kMaxCanvasSide);
            return QAL_ABILITY_CONFIG_INVALID;
        }
    }
    for (float v : {param.mean_r, param.mean_g, param.mean_b}) {
        if (!std::isfinite(v)) {
            TAV_ERROR("[{}] net_param means must be finite", ability);
            return QAL_ABILITY_CONFIG_INVALID;
        }
    }
    // The finiteness test is needed beside the zero test because NaN compares unequal to zero and
    // would pass it.
    for (float v : {param.std_r, param.std_g, param.std_b}) {
        if (!std::isfinite(v) || v == 0.0f) {
            TAV_ERROR("[{}] net_param deviations must be finite and non-zero", ability);
            return QAL_ABILITY_CONFIG_INVALID;
        }
    }
    return QAL_OK;
}

// Needs cols and rows of at least 1, since the scales divide by them; make_classifier_canvas
// checks this before calling.
void canvas_layout(int cols, int rows, const CanvasParam& param, float& scale_x, float& scale_y, cv::Size& canvas) {
    const int longer = param.target_longer_size;
    const int shorter = param.target_shorter_size;
    const float w = static_cast<float>(cols);
    const float h = static_cast<float>(rows);
    scale_x = scale_y = 1.0f;
    canvas = cv::Size(cols, rows);
    // With both sides set, each axis is scaled on its own and the aspect ratio may change: 800x600
    // with 320 and 160 becomes 320x160. A square image takes the portrait branch.
    if (longer != 0 && shorter != 0) {
        if (cols > rows) {
            scale_x = static_cast<float>(longer) / w;
            scale_y = static_cast<float>(shorter) / h;
            canvas = cv::Size(longer, shorter);
        } else {
            scale_x = static_cast<float>(shorter) / w;
            scale_y = static_cast<float>(longer) / h;
            canvas = cv::Size(shorter, longer);
        }
    } else if (longer != 0) {
        // The whole image fits: 800x600 with a longer side of 320 scales by 0.4 to 320x240,
        // leaving 80 rows of padding on the square canvas.
        scale_x = scale_y = static_cast<float>(longer) / std::max(w, h);
        canvas = cv::Size(longer, longer);
    } else if (shorter != 0) {
        // The square is covered and the excess cut: 800x600 with a shorter side of 300 becomes
        // 400x300, losing 50 columns on each side.
        scale_x = scale_y = static_cast<float>(shorter) / std::min(w, h);
        canvas = cv::Size(shorter, shorter);
    }
    // Cropping shrinks the canvas but not the scale. For that 400x300 result a crop of 224 keeps
    // the middle, from offsets 88 and 38.
    if (param.crop_size >= 1) {
        const int c = std::min({canvas.width, canvas.height, param.crop_size});
        canvas = cv::Size(c, c);
    }
}

QALStatus make_classifier_canvas(const cv::Mat& image, const CanvasParam& param, cv::Mat& canvas) {
    // Released first so that a failed call leaves the canvas empty.
    canvas.release();
    const int cols = image.dims == 2 ? std::max(image.cols, 0) : 0;
    const int rows = image.dims == 2 ? std::max(image.rows, 0) : 0;
    // An unset side falls back to the image's own size. An empty image therefore counts as a
    // configuration error if either side is unset, and as too small if both are set.
    const int tw = param.target_longer_size != 0 ? param.target_longer_size : cols;
    const int th = param.target_shorter_size != 0 ? param.target_shorter_size : rows;
    if (tw <= 0 || th <= 0) {
        std::cout << "invalid resize_param of target_size:" << __LINE__ << std::endl;
        return QAL_ABILITY_CONFIG_INVALID;
    }
    if (!param.is_color) {
        std::cout << "invalid net_param of is_color:" << __LINE__ << std::endl;
        return QAL_ABILITY_CONFIG_INVALID;
    }
    if (image.empty() || cols < 1 || rows < 1 || image.depth() != CV_8U ||
        (image.channels() != 1 && image.channels() != 3)) {
        std::cout << "invalid size: min(new_wid, new_hei) < 1" << __LINE__ << std::endl;
        return QAL_IMAGE_TOO_SMALL;
    }
    cv::Mat colour = image;
    // The three-channel result needs a new buffer, so the caller's grey pixels stay untouched
    // although both headers shared them.
    if (image.channels() == 1) cv::cvtColor(image, colour, cv::COLOR_GRAY2BGR);

    float scale_x = 1.0f;
    float scale_y = 1.0f;
    cv::Size size;
    canvas_layout(cols, rows, param, scale_x, scale_y, size);
    const float fw = scale_x * static_cast<float>(cols);
    const float fh = scale_y * static_cast<float>(rows);
    // The negated comparison also rejects NaN. The upper limit matters for thin strips: 10000x10
    // with only a shorter side of 224 would scale by 22.4 to 224000 columns.
    if (!(fw >= 1.0f && fh >= 1.0f) || fw > kMaxResizedSide || fh > kMaxResizedSide || size.area() < 1) {
        std::cout << "invalid size: min(new_wid, new_hei) < 1" << __LINE__ << std::endl;
        return QAL_IMAGE_TOO_SMALL;
    }
    // Fractions are dropped, not rounded; the check above keeps both sides at 1 or more.
    const int nw = static_cast<int>(fw);
    const int nh = static_cast<int>(fh);
    cv::Mat resized;
    cv::resize(colour, resized, cv::Size(nw, nh), 0, 0, cv::INTER_LINEAR);
    int x = 0, w = 0, y = 0, h = 0;
    fit_axis(nw, size.width, x, w);
    fit_axis(nh, size.height, y, h);
    cv::Mat part;
    cv::cvtColor(resized(cv::Rect(x, y, w, h)), part, cv::COLOR_BGR2RGB);
    canvas.create(size, part.type());
    // Padding takes the channel means in RGB order. The canvas is 8-bit, so a mean of 123.675 is
    // stored as 124.
    canvas.setTo(cv::Scalar(param.mean_r, param.mean_g, param.mean_b));
    // The target is a view into the canvas with matching size and type, so the copy writes in
    // place. Padding ends up at the right and bottom.
    part.copyTo(canvas(cv::Rect(0, 0, w, h)));
    return QAL_OK;
}

}  // namespace qal_lunvek
