#pragma once

#include <cstddef>
#include <cstdint>

namespace qal_lunvek {

// Pixel layouts accepted from the caller. BGR is the working format of every ability.
enum ImagePixelFormat : int32_t {
    PIXEL_FORMAT_NV21 = 1,
    PIXEL_FORMAT_NV12 = 2,
    PIXEL_FORMAT_RGBA = 10,
    PIXEL_FORMAT_BGRA = 11,
    PIXEL_FORMAT_RGB = 12,
    PIXEL_FORMAT_BGR = 13,
};

// Accepted with every request and never read; every 32-bit value is valid.
enum ImageOrientation : int32_t {};

// One input image. Rows follow each other without padding; `data` is borrowed.
struct ImageFrame {
    uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    ImagePixelFormat format = PIXEL_FORMAT_BGR;
};

// Bytes a frame of this format and size must hold; 0 for an unknown format or a negative side.
// Computed in 64 bits so that no side within the 32-bit range overflows.
inline size_t image_frame_byte_count(ImagePixelFormat format, int32_t width, int32_t height) {
    if (width < 0 || height < 0) return 0;
    const uint64_t w = static_cast<uint64_t>(width);
    const uint64_t h = static_cast<uint64_t>(height);
    switch (format) {
        case PIXEL_FORMAT_NV21:
        case PIXEL_FORMAT_NV12:
            return static_cast<size_t>(w * (h * 3 / 2));
        case PIXEL_FORMAT_RGBA:
        case PIXEL_FORMAT_BGRA:
            return static_cast<size_t>(w * h * 4);
        case PIXEL_FORMAT_RGB:
        case PIXEL_FORMAT_BGR:
            return static_cast<size_t>(w * h * 3);
    }
    return 0;
}

inline size_t image_frame_byte_count(const ImageFrame& frame) {
    return image_frame_byte_count(frame.format, frame.width, frame.height);
}

}  // namespace qal_lunvek
