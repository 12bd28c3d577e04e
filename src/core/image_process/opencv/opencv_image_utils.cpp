/*
 * Converts and resizes frames by laying cv::Mat headers over the caller's buffers, so OpenCV reads
 * the input and writes the output in place. A conversion first looks up an OpenCV code for the
 * pair of formats, then wraps both buffers and checks that the result really landed in the output.
 * A resize keeps the format and treats the two planes of NV21 and NV12 as separate images. The
 * type lookup and the plane layout must agree, since together they decide how many bytes OpenCV
 * touches.
 */
#include "core/image_process/opencv/opencv_image_utils.h"

#include <opencv2/imgproc.hpp>

#include "core/logger/tav_logger.h"

namespace qal_lunvek {

namespace {

// True for the layouts with a full-size luma plane followed by a half-size plane of interleaved
// chroma pairs. They need their own row count and a two-plane resize.
bool is_yuv420sp(ImagePixelFormat format) { return format == PIXEL_FORMAT_NV21 || format == PIXEL_FORMAT_NV12; }

// Header over a frame's bytes; rows follow each other without padding.
cv::Mat wrap(unsigned char* data, int width, int height, ImagePixelFormat format) {
    const int type = image_type_of(format);
    // Chroma adds half as many rows again: a 640x480 NV12 frame is seen as 720 rows of 640 single
    // bytes.
    const int rows = is_yuv420sp(format) ? height * 3 / 2 : height;
    if (type < 0) return cv::Mat();
    return cv::Mat(rows, width, type, data);
}

}  // namespace

int image_type_of(ImagePixelFormat format) {
    switch (format) {
        case PIXEL_FORMAT_NV21:
        case PIXEL_FORMAT_NV12: return CV_8UC1;
        case PIXEL_FORMAT_RGBA:
        case PIXEL_FORMAT_BGRA: return CV_8UC4;
        case PIXEL_FORMAT_RGB:
        case PIXEL_FORMAT_BGR: return CV_8UC3;
    }
    // Reached only by a value outside the enumerators; callers test for a negative type before
    // building a header from it.
    return -1;
}

// Looks the pair up by source, then by target. NV21 and NV12 appear only as sources, and no source
// lists itself as a target, so both kinds of request come out as -1.
int color_conversion_code(ImagePixelFormat source, ImagePixelFormat target) {
    switch (source) {
        case PIXEL_FORMAT_NV21:
            switch (target) {
                case PIXEL_FORMAT_RGBA: return cv::COLOR_YUV2RGBA_NV21;
                case PIXEL_FORMAT_BGRA: return cv::COLOR_YUV2BGRA_NV21;
                case PIXEL_FORMAT_RGB: return cv::COLOR_YUV2RGB_NV21;
                case PIXEL_FORMAT_BGR: return cv::COLOR_YUV2BGR_NV21;
                default: return -1;
            }
        case PIXEL_FORMAT_NV12:
            switch (target) {
                case PIXEL_FORMAT_RGBA: return cv::COLOR_YUV2RGBA_NV12;
                case PIXEL_FORMAT_BGRA: return cv::COLOR_YUV2BGRA_NV12;
                case PIXEL_FORMAT_RGB: return cv::COLOR_YUV2RGB_NV12;
                case PIXEL_FORMAT_BGR: return cv::COLOR_YUV2BGR_NV12;
                default: return -1;
            }
        case PIXEL_FORMAT_RGBA:
            switch (target) {
                case PIXEL_FORMAT_BGRA: return cv::COLOR_RGBA2BGRA;
                case PIXEL_FORMAT_RGB: return cv::COLOR_RGBA2RGB;
                case PIXEL_FORMAT_BGR: return cv::COLOR_RGBA2BGR;
                default: return -1;
            }
        case PIXEL_FORMAT_BGRA:
            switch (target) {
                case PIXEL_FORMAT_RGBA: return cv::COLOR_BGRA2RGBA;
                case PIXEL_FORMAT_RGB: return cv::COLOR_BGRA2RGB;
                case PIXEL_FORMAT_BGR: return cv::COLOR_BGRA2BGR;
                default: return -1;
            }
        case PIXEL_FORMAT_RGB:
            switch (target) {
                case PIXEL_FORMAT_RGBA: return cv::COLOR_RGB2RGBA;
                case PIXEL_FORMAT_BGRA: return cv::COLOR_RGB2BGRA;
                case PIXEL_FORMAT_BGR: return cv::COLOR_RGB2BGR;
                default: return -1;
            }
        case PIXEL_FORMAT_BGR:
            switch (target) {
                case PIXEL_FORMAT_RGBA: return cv::COLOR_BGR2RGBA;
                case PIXEL_FORMAT_BGRA: return cv::COLOR_BGR2BGRA;
                case PIXEL_FORMAT_RGB: return cv::COLOR_BGR2RGB;
                default: return -1;
            }
    }
    return -1;
}

int OpenCVImageUtils::color_convert(const ImageFrame* frame, ImagePixelFormat format, unsigned char* out) {
    if (frame == nullptr || out == nullptr) {
        TAV_ERROR("OpenCV convert color failed, input or output is nullptr");
        return 6;
    }
    const int code = color_conversion_code(frame->format, format);
    // A same-format request also ends here, because the table has no identity entry: BGR to BGR
    // returns 11 and copies nothing.
    if (code < 0 || is_yuv420sp(format)) {
        TAV_ERROR("OpenCV convert color failed, unsupport format {} -> {}", image_type_of(frame->format),
                  image_type_of(format));
        return 11;
    }
    cv::Mat source = wrap(frame->data, frame->width, frame->height, frame->format);
    // Size and type must match exactly what cvtColor will produce, or it allocates its own buffer.
    // For a 640x480 NV21 source the 720 wrapped rows yield 480 output rows, which is this header's
    // height.
    cv::Mat target(frame->height, frame->width, image_type_of(format), out);
    cv::cvtColor(source, target, code);
    // cvtColor silently reallocates a destination of the wrong size; the result must be in `out`.
    if (target.data != out) {
        TAV_ERROR("OpenCV convert color failed, the result did not land in the output buffer");
        return 11;
    }
    return 0;
}

int OpenCVImageUtils::resize(const ImageFrame* frame, int width, int height, unsigned char* out) {
    if (frame == nullptr || out == nullptr) {
        TAV_ERROR("ZentroCV resize failed, input or output is nullptr");
        return 6;
    }
    const int type = image_type_of(frame->format);
    if (type < 0 || width <= 0 || height <= 0) {
        TAV_ERROR("ZentroCV resize failed, unsupport format {} or size {}x{}", type, width, height);
        return 11;
    }
    if (is_yuv420sp(frame->format)) {
        // Luma plane and interleaved chroma plane resized separately, each into its place.
        if ((width & 1) || (height & 1)) {
            TAV_ERROR("ZentroCV resize failed, YUV target size {}x{} must be even", width, height);
            return 11;
        }
        cv::Mat src_y(frame->height, frame->width, CV_8UC1, frame->data);
        // Chroma starts right after width * height luma bytes. At 640x480 that is offset 307200,
        // read as 240 rows of 320 two-channel pixels, so U and V are interpolated separately and
        // never mixed.
        cv::Mat src_uv(frame->height / 2, frame->width / 2, CV_8UC2,
                       frame->data + static_cast<size_t>(frame->width) * frame->height);
        cv::Mat dst_y(height, width, CV_8UC1, out);
        cv::Mat dst_uv(height / 2, width / 2, CV_8UC2, out + static_cast<size_t>(width) * height);
        // Both destination headers already have the requested size and type, so OpenCV keeps their
        // memory and the planes are written straight into `out`.
        cv::resize(src_y, dst_y, dst_y.size(), 0, 0, cv::INTER_LINEAR);
        cv::resize(src_uv, dst_uv, dst_uv.size(), 0, 0, cv::INTER_LINEAR);
        return 0;
    }
    // The packed formats have a single plane, so one resize over all channels is enough.
    cv::Mat source(frame->height, frame->width, type, frame->data);
    cv::Mat target(height, width, type, out);
    cv::resize(source, target, target.size(), 0, 0, cv::INTER_LINEAR);
    return 0;
}

}  // namespace qal_lunvek
