#pragma once

#include "core/image_process/image_utils.h"

namespace qal_lunvek {

// The process-wide image utility through which the engine converts frames to BGR.
class ImageUtilsImpl {
public:
    // Built on first use (thread-safe), lives until process exit.
    static ImageUtilsImpl& Instance();

    // The held implementation's result, or 7 ("Color convert failed, image utils is null").
    int color_convert(const ImageFrame* frame, ImagePixelFormat format, unsigned char* out);

    explicit ImageUtilsImpl(ImageUtils* held) : utils(held) {}
    ~ImageUtilsImpl() { destroy_img_utils_instance(&utils); }
    ImageUtilsImpl(const ImageUtilsImpl&) = delete;
    ImageUtilsImpl& operator=(const ImageUtilsImpl&) = delete;

private:
    ImageUtils* utils = nullptr;
};

}  // namespace qal_lunvek
