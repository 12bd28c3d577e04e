// Draws the synthetic frames of the demonstration resources: a red vehicle body on black with
// no, one or two green plates, each plate eight bands of one brightness per character. The frame
// is made in NV21 (constant chroma over each body, so subsampling never mixes colours) and
// converted to BGR and RGBA with the same conversion the engine applies, so all three formats
// reach the stages as the same pixels.
//
// Usage: plate_demo_frame OUT_DIR
// Writes plate_one.{nv21,bgr,rgba} and plate_two.{nv21,bgr,rgba}, 1280 x 720 each.

#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Body and plates lie on even coordinates so that every 2 x 2 chroma block is uniform.
constexpr int kBodyX = 320, kBodyY = 200, kBodyW = 640, kBodyH = 320;
constexpr int kPlateW = 200, kPlateH = 100, kBandW = 25;
// Plates relative to the body: the first alone, the second copy further right and lower.
const cv::Point kPlateAt[] = {{40, 40}, {360, 160}};
// Luma per band and the grey value each band has after conversion to BGR; the plate table of
// the resources maps these grey values to 京 A D 1 2 3 4 5.
const int kBandLuma[8] = {75, 90, 105, 120, 135, 150, 165, 180};
const int kBandGrey[8] = {69, 86, 104, 121, 139, 156, 174, 191};

struct Yuv {
    uint8_t y, u, v;
};
const Yuv kBlack = {16, 128, 128};
const Yuv kBody = {80, 118, 188};   // a red body
const uint8_t kPlateU = 108, kPlateV = 88;  // green plate chroma

class Nv21 {
public:
    Nv21() : bytes(static_cast<size_t>(kWidth) * kHeight * 3 / 2) {}
    void fill(int x, int y, int w, int h, uint8_t luma, uint8_t u, uint8_t v) {
        for (int r = y; r < y + h; ++r)
            for (int c = x; c < x + w; ++c) bytes[static_cast<size_t>(r) * kWidth + c] = luma;
        uint8_t* chroma = bytes.data() + static_cast<size_t>(kWidth) * kHeight;
        for (int r = y / 2; r < (y + h) / 2; ++r)
            for (int c = x / 2; c < (x + w) / 2; ++c) {
                chroma[static_cast<size_t>(r) * kWidth + 2 * c] = v;
                chroma[static_cast<size_t>(r) * kWidth + 2 * c + 1] = u;
            }
    }
    std::vector<uint8_t> bytes;
};

bool write_file(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool make_frame(const std::string& dir, const std::string& name, int plates) {
    Nv21 frame;
    frame.fill(0, 0, kWidth, kHeight, kBlack.y, kBlack.u, kBlack.v);
    frame.fill(kBodyX, kBodyY, kBodyW, kBodyH, kBody.y, kBody.u, kBody.v);
    for (int p = 0; p < plates; ++p) {
        const int x = kBodyX + kPlateAt[p].x;
        const int y = kBodyY + kPlateAt[p].y;
        for (int b = 0; b < 8; ++b)
            frame.fill(x + b * kBandW, y, kBandW, kPlateH, static_cast<uint8_t>(kBandLuma[b]), kPlateU, kPlateV);
    }
    cv::Mat nv21(kHeight * 3 / 2, kWidth, CV_8UC1, frame.bytes.data());
    cv::Mat bgr, rgba, grey;
    cv::cvtColor(nv21, bgr, cv::COLOR_YUV2BGR_NV21);
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    // The band brightness is what the plate network reads: check it survived the conversion.
    for (int p = 0; p < plates; ++p)
        for (int b = 0; b < 8; ++b) {
            const int x = kBodyX + kPlateAt[p].x + b * kBandW + kBandW / 2;
            const int y = kBodyY + kPlateAt[p].y + kPlateH / 2;
            if (grey.at<uint8_t>(y, x) != kBandGrey[b]) {
                std::fprintf(stderr, "band %d converts to grey %d, expected %d\n", b, grey.at<uint8_t>(y, x),
                             kBandGrey[b]);
                return false;
            }
        }
    const std::string base = dir + "/" + name;
    return write_file(base + ".nv21", frame.bytes.data(), frame.bytes.size()) &&
           write_file(base + ".bgr", bgr.data, bgr.total() * bgr.elemSize()) &&
           write_file(base + ".rgba", rgba.data, rgba.total() * rgba.elemSize());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plate_demo_frame OUT_DIR\n");
        return 2;
    }
    if (!make_frame(argv[1], "plate_one", 1) || !make_frame(argv[1], "plate_two", 2) ||
        !make_frame(argv[1], "plate_none", 0)) {
        std::fprintf(stderr, "plate_demo_frame: cannot write the frames into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
