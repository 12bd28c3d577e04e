/*
 * Creates one OpenCV-backed converter for the whole process on first use and forwards colour
 * conversions to it, answering with code 7 when no converter is held.
 */
#include "core/image_process/image_utils_impl.h"

#include "core/logger/tav_logger.h"

namespace qal_lunvek {

ImageUtilsImpl& ImageUtilsImpl::Instance() {
    static ImageUtilsImpl instance(create_img_utils_instance(CV_TYPE_OPENCV));
    return instance;
}

int ImageUtilsImpl::color_convert(const ImageFrame* frame, ImagePixelFormat format, unsigned char* out) {
    if (utils == nullptr) {
        TAV_ERROR("Color convert failed, image utils is null");
        return 7;
    }
    return utils->color_convert(frame, format, out);
}

}  // namespace qal_lunvek
