/*
 * Carries finished quadrilaterals from the upright crop back to frame coordinates, in place. The
 * packet supplies the turn, the crop size and the inverse matrix, which are gathered once and then
 * applied to each result. Each corner is first unturned and then sent through the matrix, because
 * the matrix expects points of the crop before its turn. A second run over the same records would
 * transform them again.
 */
#include "core/image_process/result_frame_mapping.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>

namespace qal_lunvek {

namespace {

struct FrameMapping {
    int turn = 0;            // orientation class of the upright crop
    float crop_w = 0.0f;     // main-object crop before the turn
    float crop_h = 0.0f;
    cv::Matx33d inverse = cv::Matx33d::eye();

    // Upright-crop point -> crop point: the inverse of turn_by_orientation_class.
    cv::Point2d unturn(double u, double v) const {
        // With a 100 x 40 crop, point (10, 5) sits at (35, 10) after the clockwise turn; case 1
        // returns (10, 40 - 35) = (10, 5).
        switch (turn) {
            case 1: return {v, crop_h - u};            // had been turned clockwise
            case 2: return {crop_w - u, crop_h - v};
            case 3: return {crop_w - v, u};            // had been turned anticlockwise
            default: return {u, v};
        }
    }

    void map(std::vector<float>& quad) const {
        if (quad.size() != 8) return;
        // Must come before the mapping, which would turn the marker into ordinary-looking
        // coordinates.
        if (std::all_of(quad.begin(), quad.end(), [](float v) { return v == -1.0f; })) return;
        if (!std::all_of(quad.begin(), quad.end(), [](float v) { return std::isfinite(v); })) return;
        // Corners are collected apart so that an early return leaves the quadrilateral whole, not
        // half mapped.
        std::vector<float> mapped(8);
        for (size_t i = 0; i < 4; ++i) {
            const cv::Point2d p = unturn(quad[2 * i], quad[2 * i + 1]);
            const cv::Vec3d h = inverse * cv::Vec3d(p.x, p.y, 1.0);
            // The negated test also catches a NaN divisor.
            if (!(std::abs(h[2]) > 1e-12)) return;
            mapped[2 * i] = static_cast<float>(h[0] / h[2]);
            mapped[2 * i + 1] = static_cast<float>(h[1] / h[2]);
        }
        quad = mapped;
    }

    void map(tesk::OcrResult& result) const {
        map(result.coords);
        map(result.crop_coords);
    }
};

}  // namespace

void map_results_to_frame(const PacketData& packet, std::vector<general_vertical_kv_ret>& records) {
    FrameMapping mapping;
    mapping.turn = packet.get_element<int>("direct_cls_id", 0);
    const cv::Mat crop = packet.get_element<cv::Mat>("maindetect_output_img", cv::Mat());
    mapping.crop_w = static_cast<float>(crop.cols);
    mapping.crop_h = static_cast<float>(crop.rows);
    const cv::Mat inverse = packet.get_element<cv::Mat>("maindetect_output_img_pers_matrix_inv", cv::Mat());
    // The type is checked because ptr<double> reinterprets the stored bytes; a matrix failing any
    // test leaves the identity in place.
    if (inverse.rows == 3 && inverse.cols == 3 && inverse.type() == CV_64F && cv::checkRange(inverse))
        mapping.inverse = cv::Matx33d(inverse.ptr<double>());
    for (general_vertical_kv_ret& record : records) {
        for (auto& field : record.fields)
            for (tesk::OcrResult& result : field.second) mapping.map(result);
        for (auto& row : record.table_rows)
            for (auto& field : row)
                for (tesk::OcrResult& result : field.second) mapping.map(result);
    }
}

}  // namespace qal_lunvek
