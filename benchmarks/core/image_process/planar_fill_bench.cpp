/*
 * Times filling a float buffer of three planes from a random 640 x 640 three-channel image, next
 * to cv::dnn::blobFromImage on an image of the same kind, called with scale 1 and no mean, resize,
 * crop or channel swap so that it only rearranges values.
 */
#include <benchmark/benchmark.h>
#include <opencv2/dnn.hpp>

#include <vector>

#include "core/image_process/planar_fill.h"

namespace {

cv::Mat float_image() {
    cv::Mat img(640, 640, CV_32FC3);
    cv::randu(img, 0.f, 255.f);
    return img;
}

void BM_SetImgDenseBoxFloat(benchmark::State& state) {
    const cv::Mat img = float_image();
    std::vector<float> planes(img.total() * 3);
    for (auto _ : state) {
        qal_lunvek::set_img_dense_box_float(planes.data(), img);
        benchmark::DoNotOptimize(planes.data());
    }
}
BENCHMARK(BM_SetImgDenseBoxFloat);

void BM_OpenCvBlobFromImage(benchmark::State& state) {
    const cv::Mat img = float_image();
    cv::Mat blob;
    for (auto _ : state) {
        cv::dnn::blobFromImage(img, blob, 1.0, cv::Size(), cv::Scalar(), false, false, CV_32F);
        benchmark::DoNotOptimize(blob.data);
    }
}
BENCHMARK(BM_OpenCvBlobFromImage);

}  // namespace
