/*
 * Finds a reference pixel near the middle of the frame and scales the whole frame, in place, by
 * the gains that make this pixel grey. The reference is the pixel with the median channel ratio,
 * so a few extreme pixels do not decide the result. The gains bring its lowest and highest
 * channels to its middle one. Frames that are not clearly tinted return early with their pixels
 * untouched.
 */
#include "core/image_process/color_cast_norm.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace qal_lunvek {
namespace {

// Keeps the channel values beside the ratio, so that selecting the median ratio also yields its
// pixel.
struct Sample {
    float ratio;
    float value[3];
};

}  // namespace

int color_norm_general(cv::Mat& img) {
    if (img.type() != CV_8UC3 || img.empty()) return 0;
    // The window is clipped to the image: with 40 rows it covers rows 0 to 39.
    const int r0 = std::max(img.rows / 2 - 30, 0);
    const int r1 = std::min(img.rows / 2 + 30, img.rows);
    const int c0 = std::max(img.cols / 2 - 30, 0);
    const int c1 = std::min(img.cols / 2 + 30, img.cols);
    std::vector<Sample> samples;
    samples.reserve(static_cast<size_t>((r1 - r0) * (c1 - c0)));
    for (int r = r0; r < r1; ++r) {
        const cv::Vec3b* row = img.ptr<cv::Vec3b>(r);
        for (int c = c0; c < c1; ++c) {
            const float p0 = row[c][0], p1 = row[c][1], p2 = row[c][2];
            const float hi = std::max({p0, p1, p2});
            // The floor of 1 avoids a division by zero: (0, 0, 200) gets ratio 200.
            const float lo = std::max(std::min({p0, p1, p2}), 1.0f);
            samples.push_back(Sample{hi / lo, {p0, p1, p2}});
        }
    }
    if (samples.empty()) return 0;
    const size_t mid_index = samples.size() / 2;
    // Only the median position has to be right, so a full sort is not needed; with an even count
    // this is the upper of the two middle samples.
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(mid_index), samples.end(),
                     [](const Sample& a, const Sample& b) { return a.ratio < b.ratio; });
    const Sample& ref = samples[mid_index];
    if (!(ref.ratio > 1.5f)) return 0;

    float sorted[3] = {ref.value[0], ref.value[1], ref.value[2]};
    std::sort(sorted, sorted + 3);
    const float mid = sorted[1];
    // A black middle channel would zero every gain and blank the frame: no usable reference.
    if (mid < 1.0f) return 0;
    float gain[3];
    // A reference of (40, 80, 160) gives gains 2, 1 and 0.5, which bring all three channels to 80.
    for (int c = 0; c < 3; ++c) gain[c] = mid / std::max(ref.value[c], 1.0f);

    std::vector<cv::Mat> planes;
    cv::split(img, planes);
    cv::Mat scaled;
    for (int i = 0; i < 3; ++i) {
        // With reference (2, 100, 120) the first gain is 50, so channel 0 becomes a copy of
        // channel 1 and takes its gain of 1. When channel 2 wraps round to channel 0, that plane
        // has already been scaled in its own pass.
        if (gain[i] > 10.0f || static_cast<double>(gain[i]) < 0.1) {
            int candidate = -1;
            for (int step = 1; step <= 2 && candidate < 0; ++step) {
                const int j = (i + step) % 3;
                if (std::fabs(static_cast<double>(gain[j])) >= 0.00001) candidate = j;
            }
            if (candidate >= 0) {
                planes[candidate].copyTo(planes[i]);
                // A neighbour reached by wrapping past channel 2 brings no gain of its own.
                gain[i] = candidate > i ? gain[candidate] : 1.0f;
            }
        }
        // Scaling in float delays rounding and saturation to the conversion back: 200 at gain 2
        // ends at 255.
        planes[i].convertTo(scaled, CV_32F);
        scaled *= gain[i];
        scaled.convertTo(planes[i], CV_8U);
    }
    cv::merge(planes, img);
    return 0;
}

}  // namespace qal_lunvek
