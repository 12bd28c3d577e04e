#pragma once

#include "core/image_process/image_utils.h"

namespace qal_lunvek {

// Conversion and resize over OpenCV, wrapping both buffers as image headers (no copies).
class OpenCVImageUtils : public ImageUtils {
public:
    int color_convert(const ImageFrame* frame, ImagePixelFormat format, unsigned char* out) override;
    int resize(const ImageFrame* frame, int width, int height, unsigned char* out) override;
};

// OpenCV colour-conversion code for (source, target), or -1 for an unsupported pair.
int color_conversion_code(ImagePixelFormat source, ImagePixelFormat target);

// OpenCV image type a buffer of this format is seen as: CV_8UC1 for NV21/NV12 (height*3/2
// rows), CV_8UC4, CV_8UC3, or -1 for an unknown format.
int image_type_of(ImagePixelFormat format);

}  // namespace qal_lunvek
