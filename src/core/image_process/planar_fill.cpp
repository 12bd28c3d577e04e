/*
 * Spreads interleaved pixels into consecutive float planes without scaling them. Both entry points
 * share one routine and differ only in the three-channel type they accept.
 */
#include "core/image_process/planar_fill.h"

#include <cstring>

#include "interface/qal_status.h"

namespace qal_lunvek {
namespace {

template <class T>
void split_three_planes(float* dst, const cv::Mat& img) {
    // Plane k starts at k * n. In a 2x3 image n is 6, so channel 2 of the pixel at row 1, column 2
    // lands at 12 + 5 = 17.
    const size_t n = img.total();
    float* p0 = dst;
    float* p1 = dst + n;
    float* p2 = dst + 2 * n;
    for (int r = 0; r < img.rows; ++r) {
        const T* px = img.ptr<T>(r);
        for (int c = 0; c < img.cols; ++c, px += 3) {
            *p0++ = static_cast<float>(px[0]);
            *p1++ = static_cast<float>(px[1]);
            *p2++ = static_cast<float>(px[2]);
        }
    }
}

int fill_planes(float* dst, const cv::Mat& img, int three_channel_type) {
    if (!dst) return QAL_BAD_ARGUMENT;
    if (img.empty()) return QAL_OK;
    // Tested before the type check, which is why a single channel of any depth is accepted by both
    // entry points.
    if (img.channels() == 1) {
        cv::Mat as_float;
        img.convertTo(as_float, CV_32F);  // the result is continuous
        std::memcpy(dst, as_float.ptr<float>(), as_float.total() * sizeof(float));
        return QAL_OK;
    }
    if (img.type() != three_channel_type) return QAL_BAD_ARGUMENT;
    if (three_channel_type == CV_8UC3) {
        split_three_planes<unsigned char>(dst, img);
    } else {
        split_three_planes<float>(dst, img);
    }
    return QAL_OK;
}

}  // namespace

int set_img_dense_box(float* dst, const cv::Mat& img) { return fill_planes(dst, img, CV_8UC3); }

int set_img_dense_box_float(float* dst, const cv::Mat& img) { return fill_planes(dst, img, CV_32FC3); }

}  // namespace qal_lunvek
