#pragma once

// Frame conversion between pixel formats, written straight into a buffer the caller owns.
// Return codes: 0 success, 6 a null frame or buffer, 7 no implementation, 11 unsupported pair.

#include <vector>

#include "interface/image_frame.h"

namespace qal_lunvek {

enum CV_TYPE { CV_TYPE_OPENCV = 1 };

class ImageUtils {
public:
    virtual ~ImageUtils() = default;

    // Converts `frame` into `format`, writing height x width pixels of the target format to `out`,
    // which must hold width * height * channels(format) bytes.
    virtual int color_convert(const ImageFrame* frame, ImagePixelFormat format, unsigned char* out) = 0;

    // Bilinear resize of `frame` to width x height, same pixel format, into `out`.
    virtual int resize(const ImageFrame* frame, int width, int height, unsigned char* out) = 0;

    // dst[c*groups*group + g*group + k] = (src[g*group + k] / scale - mean) / std for every copy c.
    virtual int normalization(const unsigned char* src, float* dst, int copies, int group, int groups, float mean,
                              float std, float scale);

    // Interleaved three-channel bytes to planar floats, plane k from channel k, `copies` times.
    // `mean` and `std` must hold three values each (6 otherwise).
    virtual int normalization_3_channels(const unsigned char* src, float* dst, int copies, int width, int height,
                                         const std::vector<float>& mean, const std::vector<float>& std, float scale);
};

// A new implementation owned by the caller, or null (with a message) for an unknown type.
ImageUtils* create_img_utils_instance(CV_TYPE type);
// Deletes *p and sets it to null; does nothing for a null p or *p.
void destroy_img_utils_instance(ImageUtils** p);

}  // namespace qal_lunvek
