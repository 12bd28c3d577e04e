/*
 * Turns 8-bit pixels into normalised floats for a network input, and creates and destroys the
 * image utility object. Both normalisers compute (value / scale - mean) / std and write the same
 * result `copies` times, back to back, so `dst` must have room for all of them. The three-channel
 * one also changes interleaved pixels into separate planes.
 */
#include "core/image_process/image_utils.h"

#include "core/image_process/opencv/opencv_image_utils.h"
#include "core/logger/tav_logger.h"

namespace qal_lunvek {

int ImageUtils::normalization(const unsigned char* src, float* dst, int copies, int group, int groups, float mean,
                              float std, float scale) {
    if (src == nullptr || dst == nullptr) {
        TAV_ERROR("Normalization failed, input or output is null");
        return 6;
    }
    // Negative sizes are clamped before the conversion to size_t, where they would become huge; a
    // zero size writes nothing and still returns 0.
    const size_t per_copy = static_cast<size_t>(groups > 0 ? groups : 0) * static_cast<size_t>(group > 0 ? group : 0);
    for (int c = 0; c < copies; ++c) {
        float* out = dst + static_cast<size_t>(c) * per_copy;
        for (size_t i = 0; i < per_copy; ++i) out[i] = (static_cast<float>(src[i]) / scale - mean) / std;
    }
    return 0;
}

int ImageUtils::normalization_3_channels(const unsigned char* src, float* dst, int copies, int width, int height,
                                         const std::vector<float>& mean, const std::vector<float>& std, float scale) {
    if (src == nullptr || dst == nullptr) {
        TAV_ERROR("Normalization failed, input or output is null");
        return 6;
    }
    if (mean.size() < 3 || std.size() < 3) {
        TAV_ERROR("Normalization failed, mean and std need three values");
        return 6;
    }
    const size_t plane = static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0);
    for (int c = 0; c < copies; ++c) {
        float* out = dst + static_cast<size_t>(c) * 3 * plane;
        // With four pixels per plane, channel 2 of pixel 1 is read from src[5] and written to
        // out[2 * 4 + 1] = out[9].
        for (size_t p = 0; p < plane; ++p)
            for (size_t k = 0; k < 3; ++k)
                out[k * plane + p] = (static_cast<float>(src[p * 3 + k]) / scale - mean[k]) / std[k];
    }
    return 0;
}

// The caller owns the object and gives it back through destroy_img_utils_instance; a type other
// than CV_TYPE_OPENCV yields null, so the result must be checked.
ImageUtils* create_img_utils_instance(CV_TYPE type) {
    if (type == CV_TYPE_OPENCV) return new OpenCVImageUtils();
    TAV_ERROR("Create image utils failed, unsupport");
    return nullptr;
}

void destroy_img_utils_instance(ImageUtils** p) {
    // Since the pointer is cleared after the delete, a second call on the same variable stops
    // here.
    if (p == nullptr || *p == nullptr) return;
    delete *p;
    *p = nullptr;
}

}  // namespace qal_lunvek
