/*
 * Turns an 8-bit image into the float input of a classifier. The image passes through resize, crop
 * or pad, channel conversion and normalisation in that order, with one working image carried from
 * step to step. The first step that fails ends the chain and leaves the output empty.
 */
#include "abilities/classify_public/classify_chain.h"

#include <iostream>

namespace qal_lunvek {
namespace classify {

namespace {

// The line number is passed in because __LINE__ expanded here would name this helper rather than
// the failing step.
QALStatus step_failed(const char* step, int line) {
    std::cout << step << " error !!! " << __FILE__ << ": " << line << std::endl;
    return QAL_IMAGE_TOO_SMALL;
}

}  // namespace

QALStatus classify_preprocess(const cv::Mat& image, const ClassifyParam& param, cv::Mat& out) {
    // Released first so a failure never leaves an old result; image and out must therefore be
    // different Mat objects.
    out.release();
    if (image.empty() || image.dims != 2 || image.depth() != CV_8U) return step_failed("ResizeImage", __LINE__);
    cv::Mat source = image;  // a header: the routines below never write their source
    cv::Mat work = image;
    if (param.is_resize) {
        float scale_x = 1.0f;
        float scale_y = 1.0f;
        if (ResizeImage(source, work, param.size, param.side_type, param.resize_type, scale_x, scale_y) != 0 ||
            work.empty())
            return step_failed("ResizeImage", __LINE__);
        // Crop goes with SHORT_FIX and pad with LONG_FIX, so at most one of them runs.
        if (param.resize_type == ResizeType::KEEP_RATIO) {
            if (param.side_type == SideType::SHORT_FIX && param.is_crop) {
                if (CropImage(work, work, param.crop_size, param.crop_type) != 0 || work.empty())
                    return step_failed("CropImage", __LINE__);
            } else if (param.side_type == SideType::LONG_FIX && param.is_pad) {
                int left = 1;
                int top = 1;
                if (PadImage(work, work, param.pad_type, left, top) != 0 || work.empty())
                    return step_failed("PadImage", __LINE__);
            }
        }
    }
    if (ColorImage(work, work, param.is_color) != 0 || work.empty()) return step_failed("ColorImage", __LINE__);
    cv::Mat as_float;
    // Float comes before normalisation because 100 less a mean of 103.94 is negative, which 8 bits
    // cannot hold.
    work.convertTo(as_float, CV_32F);
    if (param.is_normalize) {
        std::vector<float> mean = param.mean;
        std::vector<float> std = param.std;
        if (NormalizeImage(as_float, as_float, mean, std, param.is_scale) != 0)
            return step_failed("NormalizeImage", __LINE__);
    }
    out = as_float;
    return QAL_OK;
}

}  // namespace classify
}  // namespace qal_lunvek
