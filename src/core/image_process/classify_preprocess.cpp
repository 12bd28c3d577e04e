/*
 * Prepares image crops for a classifier through independent steps that a caller can chain, each
 * reading one matrix and writing another. Resizing and padding also report the scales and offsets
 * they applied, which are needed to map coordinates back to the source. Rotation uses OpenCV's C
 * interface for its sub-pixel sampler, so its temporary images are released by hand.
 */
#include "core/image_process/classify_preprocess.h"

#include <opencv2/core/core_c.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

#include <algorithm>
#include <cmath>

#include "interface/qal_status.h"

namespace qal_lunvek {

int ResizeImage(cv::Mat& src, cv::Mat& dst, int size, SideType side, ResizeType type, float& scale_x,
                float& scale_y) {
    scale_x = 0.0f;
    scale_y = 0.0f;
    if (src.empty() || size < 1) {
        dst.release();
        return QAL_BAD_ARGUMENT;
    }
    // Saved before the resize: `dst` may be the same matrix as `src`, and the scales below need
    // the old size.
    const int rows = src.rows;
    const int cols = src.cols;
    int out_w = size;
    int out_h = size;
    if (type == ResizeType::KEEP_RATIO) {
        // A 64-bit factor keeps the products below from overflowing int.
        const long long s = size;
        // True when the width is the side that becomes `size`. For 200 columns, 100 rows and size
        // 50, LONG_FIX gives 50 x 25 and SHORT_FIX gives 100 x 50 (width x height).
        const bool fix_width = (side == SideType::LONG_FIX) == (cols > rows);
        if (fix_width) {
            out_h = static_cast<int>(std::max(1LL, rows * s / cols));
        } else {
            out_w = static_cast<int>(std::max(1LL, cols * s / rows));
        }
    }
    cv::resize(src, dst, cv::Size(out_w, out_h), 0, 0, cv::INTER_LINEAR);
    // Taken from the truncated sizes, so the two factors can differ: 100 x 33 with LONG_FIX and
    // size 50 becomes 50 x 16, with scales 0.5 and about 0.485.
    scale_x = static_cast<float>(out_w) / static_cast<float>(cols);
    scale_y = static_cast<float>(out_h) / static_cast<float>(rows);
    return QAL_OK;
}

int PadImage(cv::Mat& src, cv::Mat& dst, PositionType position, int& left, int& top) {
    left = 0;
    top = 0;
    if (src.empty()) {
        dst.release();
        return QAL_BAD_ARGUMENT;
    }
    const int m = std::max(src.rows, src.cols);
    if (position == PositionType::CENTER) {
        top = (m - src.rows) / 2;
        left = (m - src.cols) / 2;
    }
    // The far sides take whatever the near sides left: 5 rows centred in 8 get 1 row above and 2
    // below.
    cv::copyMakeBorder(src, dst, top, m - src.rows - top, left, m - src.cols - left, cv::BORDER_CONSTANT,
                       cv::Scalar::all(0));
    return QAL_OK;
}

int CropImage(cv::Mat& src, cv::Mat& dst, int size, PositionType position) {
    const int c = std::max(0, std::min({size, src.rows, src.cols}));
    if (c < 1) {
        dst.release();
        return QAL_OK;
    }
    // Centre offsets round down: a square of 4 in 7 columns starts at x = 1.
    const int x = position == PositionType::TOP_LEFT ? 0 : (src.cols - c) / 2;
    const int y = position == PositionType::TOP_LEFT ? 0 : (src.rows - c) / 2;
    dst = src(cv::Rect(x, y, c, c)).clone();
    return QAL_OK;
}

int ColorImage(cv::Mat& src, cv::Mat& dst, bool to_color) {
    if (to_color && src.channels() == 1 && !src.empty()) {
        cv::cvtColor(src, dst, cv::COLOR_GRAY2BGR);
    } else if (!to_color && src.channels() == 3 && !src.empty()) {
        cv::cvtColor(src, dst, cv::COLOR_BGR2GRAY);
    } else {
        dst = src;
    }
    return QAL_OK;
}

int NormalizeImage(cv::Mat& src, cv::Mat& dst, std::vector<float>& mean, std::vector<float>& std, bool is_scale) {
    const size_t channels = static_cast<size_t>(src.channels());
    if (mean.size() < channels || std.size() < channels) return QAL_BAD_ARGUMENT;
    const double alpha = is_scale ? static_cast<double>(1.0f / 255.0f) : 1.0;
    std::vector<cv::Mat> planes;
    cv::split(src, planes);
    for (size_t j = 0; j < planes.size(); ++j) {
        // The mean is subtracted after scaling, so with is_scale it must be given on the 0..1
        // range: in a float image, 255 with mean 0.5 and std 0.5 becomes (1 - 0.5) / 0.5 = 1.
        planes[j].convertTo(planes[j], -1, alpha, -static_cast<double>(mean[j]));
        planes[j].convertTo(planes[j], -1, 1.0 / static_cast<double>(std[j]), 0.0);
    }
    cv::merge(planes, dst);
    return QAL_OK;
}

void rotate_image(cv::Mat src, cv::Mat& dst, int angle, bool positive) {
    dst.release();
    if (src.empty()) return;
    constexpr double kPi = 3.141592653589793;
    // The sign of `angle` is dropped and only `positive` picks the direction. The folding turns
    // 200 into 20 and 150 into 30.
    double a = std::fabs(static_cast<double>(angle));
    a = std::fmod(a, 180.0);
    if (a > 90.0) a = 180.0 - a;
    const double rad = a * kPi / 180.0;
    const int w = src.cols;
    const int h = src.rows;
    // Bounding box of the turned rectangle plus one pixel: 100 x 50 at 90 degrees gives 51 x 101.
    const int out_w = static_cast<int>(h * std::sin(rad) + w * std::cos(rad) + 1);
    const int out_h = static_cast<int>(h * std::cos(rad) + w * std::sin(rad) + 1);
    // The source diagonal plus 10 leaves a black margin around the centred source, so that points
    // sampled just outside it come out black.
    const int side = static_cast<int>(std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h)) + 10;

    IplImage src_ipl = cvIplImage(src);
    IplImage* out = cvCreateImage(cvSize(out_w, out_h), src_ipl.depth, src_ipl.nChannels);
    IplImage* canvas = cvCreateImage(cvSize(side, side), src_ipl.depth, src_ipl.nChannels);
    try {
        cvSetZero(out);
        cvSetZero(canvas);
        cvSetImageROI(canvas, cvRect((side + 1) / 2 - w / 2, (side + 1) / 2 - h / 2, w, h));
        cvCopy(&src_ipl, canvas);
        cvResetImageROI(canvas);
        const double b = positive ? rad : -rad;
        // Maps output to canvas: a pixel's offset from the output centre is turned by b, then
        // moved to the canvas centre to find where to sample.
        float m[6] = {static_cast<float>(std::cos(b)), static_cast<float>(std::sin(b)), static_cast<float>(side * 0.5),
                      static_cast<float>(-std::sin(b)), static_cast<float>(std::cos(b)), static_cast<float>(side * 0.5)};
        CvMat map = cvMat(2, 3, CV_32F, m);
        cvGetQuadrangleSubPix(canvas, out, &map);
        // `true` copies the pixels; without it `dst` would point into `out`, which is released
        // below.
        dst = cv::cvarrToMat(out, true);
    } catch (const cv::Exception&) {
        dst.release();  // e.g. a channel count the sampler does not support
    }
    cvReleaseImage(&canvas);
    cvReleaseImage(&out);
}

}  // namespace qal_lunvek
