/*
 * Shapes an image for a quadrilateral detector in two forms: an 8-bit RGB canvas, or the
 * normalised planar tensor that such a canvas would give. Both builders first call
 * plan_east_resize, which validates the image and settings, asks east_target_size for the canvas,
 * and derives the scale and resized size. Either builder then resizes with the same interpolation
 * and puts the pixels at the top-left corner, so dividing a canvas coordinate by the scale leads
 * back to the image. check_east_resize_param applies the limits on the settings ahead of time and
 * logs what is wrong.
 */
#include "abilities/ocr_public/east_preprocess.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/logger/tav_logger.h"

namespace qal_lunvek {

// The bound of 30 keeps the shift inside a 32-bit int: 1 << 30 fits, 1 << 31 does not. A real
// stride is at least 1, so 0 can serve as the invalid mark that callers must test before dividing
// by it.
int east_total_stride(int pool_count) {
    if (pool_count < 0 || pool_count > 30) return 0;
    return 1 << pool_count;
}

namespace {

// Raising the side to the stride first means a side that was truncated to 0 still gives one full
// stride. With stride 32, a side of 33 gives ceil(33 / 32) * 32 = 64, and a side of 5 gives 32.
int round_up_to_stride(int side, int stride) {
    const float g = static_cast<float>(stride);
    return static_cast<int>(std::ceil(static_cast<float>(std::max(side, stride)) / g) * g);
}

}  // namespace

cv::Size east_target_size(int cols, int rows, int normalize_method, int target_longer_size, int stride) {
    int w = cols;
    int h = rows;
    if (normalize_method == NO_PADDING_SIDE) {
        // An image of 1000 x 500 with target 640 gives r = 0.64 and so 640 x 320. If the float
        // product falls just short and truncates to 639, the rounding up to the stride below
        // brings it back to 640.
        const float r = static_cast<float>(target_longer_size) / static_cast<float>(std::max(w, h));
        w = static_cast<int>(static_cast<float>(w) * r);
        h = static_cast<int>(static_cast<float>(h) * r);
    } else if (normalize_method == FIX_LONGER_SIDE) {
        w = h = target_longer_size;
    }
    // VARIABLE_SIDE, like an unknown method, arrives here with the image's own size: 100 x 50 with
    // stride 32 becomes 128 x 64.
    return cv::Size(round_up_to_stride(w, stride), round_up_to_stride(h, stride));
}

QALStatus check_east_resize_param(const std::string& ability, const EastResizeParam& param, const char* larger_message,
                                  const char* divisible_message) {
    // This check comes first because the modulo further down would divide by zero with a stride of
    // 0.
    const int stride = east_total_stride(param.pool_count);
    if (stride == 0) {
        TAV_ERROR("[{}] pool_count {} must lie within 0 to 30", ability, param.pool_count);
        return QAL_ABILITY_CONFIG_INVALID;
    }
    if (param.target_longer_size < stride) {
        // The format text is chosen by the caller at run time, so the compiler cannot check it; it
        // must suit a single int argument.
        TAV_ERROR(fmt::runtime(larger_message), stride);
        return QAL_ABILITY_CONFIG_INVALID;
    }
    // VARIABLE_SIDE is exempt because its canvas follows the image, not target_longer_size.
    if (param.normalize_method != VARIABLE_SIDE && param.target_longer_size % stride != 0) {
        TAV_ERROR(fmt::runtime(divisible_message), stride);
        return QAL_ABILITY_CONFIG_INVALID;
    }
    if (param.target_longer_size > kMaxEastTargetSize) {
        TAV_ERROR("[{}] target_longer_size {} must not exceed {}", ability, param.target_longer_size,
                  kMaxEastTargetSize);
        return QAL_ABILITY_CONFIG_INVALID;
    }
    return QAL_OK;
}

namespace {

// What both canvas builders share: the checks with their messages, the target canvas and the
// resized size. `scale` is 0 until the checks pass.
struct EastResizePlan {
    cv::Size target;
    int nw = 0;
    int nh = 0;
};

QALStatus plan_east_resize(const cv::Mat& image, const EastResizeParam& param, EastResizePlan& plan, float& scale) {
    scale = 0.0f;
    // A cv::Mat of more than two dimensions reports rows and cols as -1, so it has to be turned
    // away before the size arithmetic.
    if (image.empty() || image.dims != 2) {
        std::cout << "scale[" << scale << "] * min(new_wid, new_hei) < 1: empty image" << std::endl;
        return QAL_IMAGE_TOO_SMALL;
    }
    if (image.depth() != CV_8U || (image.channels() != 1 && image.channels() != 3)) {
        std::cout << "invalid image: 8-bit images of 1 or 3 channels only" << std::endl;
        return QAL_IMAGE_TOO_SMALL;
    }
    const int stride = east_total_stride(param.pool_count);
    // The limits are tested again here because a builder can be called with settings that did not
    // go through check_east_resize_param; a stride of 0 would divide by zero in the rounding.
    if (stride == 0 || param.target_longer_size < stride || param.target_longer_size > kMaxEastTargetSize) {
        std::cout << "invalid resize_param of target_longer_size:" << __LINE__ << std::endl;
        return QAL_ABILITY_CONFIG_INVALID;
    }
    const cv::Size target =
        east_target_size(image.cols, image.rows, param.normalize_method, param.target_longer_size, stride);
    std::cout << ">>> east_detector: target_size: (w " << target.width << ", h " << target.height << ")"
              << std::endl;
    if (!param.is_color) {
        std::cout << "invalid net_param of is_color:" << __LINE__ << std::endl;
        return QAL_ABILITY_CONFIG_INVALID;
    }
    const float target_max = static_cast<float>(std::max(target.width, target.height));
    const float image_max = static_cast<float>(std::max(image.cols, image.rows));
    // The longer image side is mapped to the longer canvas side. For 1000 x 500 on a 640 x 640
    // canvas the scale is 0.64 and the resized image 640 x 320, which leaves the lower 320 rows to
    // the mean colour. VARIABLE_SIDE keeps the pixels unscaled and only pads.
    scale = param.normalize_method == VARIABLE_SIDE ? 1.0f : target_max / image_max;
    int nw = static_cast<int>(scale * static_cast<float>(image.cols));
    int nh = static_cast<int>(scale * static_cast<float>(image.rows));
    // Very thin images end here: 5000 x 3 at target 640 has scale 0.128, and 0.128 * 3 truncates
    // to 0 rows, which cv::resize cannot produce.
    if (std::min(nw, nh) < 1) {
        std::cout << "scale[" << scale << "] * min(new_wid, new_hei) < 1" << std::endl;
        return QAL_IMAGE_TOO_SMALL;
    }
    if (std::max(nw, nh) > std::max(target.width, target.height)) {
        scale = target_max / image_max;
        nw = static_cast<int>(scale * static_cast<float>(image.cols));
        nh = static_cast<int>(scale * static_cast<float>(image.rows));
    }
    // The float products may land one pixel past the canvas; never copy outside it.
    plan.target = target;
    plan.nw = std::min(nw, target.width);
    plan.nh = std::min(nh, target.height);
    return QAL_OK;
}

// The canvas's mean colour, as setTo stores it in an 8-bit pixel.
unsigned char canvas_byte(float mean) { return cv::saturate_cast<unsigned char>(std::round(mean)); }

}  // namespace

QALStatus east_canvas_preprocess(const cv::Mat& image, const EastResizeParam& param, cv::Mat& canvas, float& scale) {
    // Released before the checks, so a failed call leaves an empty canvas instead of the previous
    // one.
    canvas.release();
    EastResizePlan plan;
    const QALStatus status = plan_east_resize(image, param, plan, scale);
    if (status != QAL_OK) return status;
    // This copies the header and shares the pixels. The grey conversion below needs a
    // three-channel buffer, so it allocates a new one and the caller's image stays unchanged.
    cv::Mat source = image;
    if (image.channels() == 1) cv::cvtColor(image, source, cv::COLOR_GRAY2BGR);
    cv::Mat resized;
    cv::resize(source, resized, cv::Size(plan.nw, plan.nh), 0, 0, cv::INTER_LINEAR);
    cv::cvtColor(resized, resized, cv::COLOR_BGR2RGB);
    canvas.create(plan.target.height, plan.target.width, resized.type());
    // The pixels are already RGB at this point, so the means go in as r, g, b.
    canvas.setTo(cv::Scalar(std::round(param.mean_r), std::round(param.mean_g), std::round(param.mean_b)));
    // The region has the size and type of `resized`, so copyTo writes into the canvas's memory and
    // does not allocate a separate matrix.
    resized.copyTo(canvas(cv::Rect(0, 0, plan.nw, plan.nh)));
    return QAL_OK;
}

QALStatus east_input_preprocess(const cv::Mat& image, const EastResizeParam& param, const PlaneNorm& norm,
                                cv::Mat& grey_bgr, cv::Mat& resized, Tensor& input, float& scale) {
    EastResizePlan plan;
    const QALStatus status = plan_east_resize(image, param, plan, scale);
    if (status != QAL_OK) return status;
    // A pointer spares three-channel images a conversion; only grey ones fill the `grey_bgr`
    // scratch.
    const cv::Mat* source = &image;
    if (image.channels() == 1) {
        cv::cvtColor(image, grey_bgr, cv::COLOR_GRAY2BGR);
        source = &grey_bgr;
    }
    cv::resize(*source, resized, cv::Size(plan.nw, plan.nh), 0, 0, cv::INTER_LINEAR);

    // Every value an 8-bit pixel can give, per plane, computed exactly as the canvas fill
    // computes it ((v - mean) / std in float), so a look-up is bit for bit the same.
    float lut[3][256];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) lut[c][v] = (static_cast<float>(v) - norm.mean[c]) / norm.std[c];
    // Padding takes the rounded mean through the same table as a pixel. A red mean of 123.68
    // becomes byte 124, so with that same mean in `norm` and a deviation of 1 the padding is 0.32,
    // not 0.
    const unsigned char pad_byte[3] = {canvas_byte(param.mean_r), canvas_byte(param.mean_g), canvas_byte(param.mean_b)};

    const int width = plan.target.width;
    const int height = plan.target.height;
    // Shaping the tensor comes after the checks, so a rejected image leaves it alone, and before
    // the plane pointers are taken, since a new size may move its buffer.
    input.set_tensor<float>({1, 3, height, width});
    const size_t plane = static_cast<size_t>(width) * static_cast<size_t>(height);
    float* planes[3];
    for (int c = 0; c < 3; ++c) planes[c] = input.data<float>() + static_cast<size_t>(c) * plane;
    // Plane 0 is red: BGR channel 2 of the resized image; plane 2 blue, channel 0.
    const float* red = lut[0];
    const float* green = lut[1];
    const float* blue = lut[2];
    float pad[3];
    for (int c = 0; c < 3; ++c) pad[c] = lut[c][pad_byte[c]];
    const size_t row_step = static_cast<size_t>(width);
    for (int y = 0; y < plan.nh; ++y) {
        // The row pointer is fetched anew for each y because a cv::Mat may have unused bytes at
        // the end of a row.
        const unsigned char* px = resized.ptr<unsigned char>(y);
        float* r = planes[0] + static_cast<size_t>(y) * row_step;
        float* g = planes[1] + static_cast<size_t>(y) * row_step;
        float* b = planes[2] + static_cast<size_t>(y) * row_step;
        for (int x = 0; x < plan.nw; ++x, px += 3) {
            r[x] = red[px[2]];
            g[x] = green[px[1]];
            b[x] = blue[px[0]];
        }
        for (int c = 0; c < 3; ++c) {
            float* row = planes[c] + static_cast<size_t>(y) * row_step;
            std::fill(row + plan.nw, row + width, pad[c]);
        }
    }
    // The rows below the resized image.
    for (int c = 0; c < 3; ++c)
        std::fill(planes[c] + static_cast<size_t>(plan.nh) * row_step, planes[c] + plane, pad[c]);
    return QAL_OK;
}

}  // namespace qal_lunvek
