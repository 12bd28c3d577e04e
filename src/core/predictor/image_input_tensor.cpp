/*
 * Turns an image into a normalised planar float tensor in two passes: the pixels are first spread
 * into a scratch buffer of three planes, then each output plane picks its source plane and is
 * normalised.
 */
#include "core/predictor/image_input_tensor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/image_process/planar_fill.h"

namespace qal_lunvek {

QALStatus fill_image_input_tensor(const cv::Mat& image, bool float_image, const PlaneNorm& norm, bool replicate_grey,
                                  bool swap_planes_0_2, Tensor& tensor) {
    if (image.empty() || image.dims != 2) return QAL_IMAGE_TOO_SMALL;
    const int depth = float_image ? CV_32F : CV_8U;
    if (image.depth() != depth || (image.channels() != 1 && image.channels() != 3)) return QAL_BAD_ARGUMENT;
    const size_t plane = image.total();
    // The zeros stay in planes 1 and 2 of a one-channel image and are normalised like pixels: mean
    // 0.5 and std 0.5 turn them into -1.
    std::vector<float> planes(3 * plane, 0.0f);
    const int filled = float_image ? set_img_dense_box_float(planes.data(), image)
                                   : set_img_dense_box(planes.data(), image);
    if (filled != 0) return QAL_BAD_ARGUMENT;
    tensor.set_tensor<float>({1, 3, image.rows, image.cols});
    float* out = tensor.data<float>();
    for (int c = 0; c < 3; ++c) {
        int source = c;
        if (swap_planes_0_2 && c != 1) source = 2 - c;
        // Comes after the swap and overrides it, so swapping has no effect on one-channel images.
        if (image.channels() == 1) source = replicate_grey ? 0 : c;
        const float* from = planes.data() + static_cast<size_t>(source) * plane;
        float* to = out + static_cast<size_t>(c) * plane;
        const float mean = norm.mean[c];
        const float std = norm.std[c];
        for (size_t i = 0; i < plane; ++i) to[i] = (from[i] - mean) / std;
    }
    return QAL_OK;
}

}  // namespace qal_lunvek
