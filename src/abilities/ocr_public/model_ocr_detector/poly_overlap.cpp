#include "abilities/ocr_public/model_ocr_detector/poly_overlap.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdlib>

#include "core/logger/tav_logger.h"

namespace qal_lunvek {
namespace {

double area_plus_half_perimeter(const std::vector<cv::Point2f>& pts) {
    if (pts.empty()) return 0.0;
    return std::fabs(cv::contourArea(pts)) + 0.5 * cv::arcLength(pts, true);
}

}  // namespace

float poly_area(const std::vector<cv::Point2f>& pts) { return static_cast<float>(area_plus_half_perimeter(pts)); }

int poly_wrapper(const std::vector<cv::Point2f>& pts, gpc::gpc_polygon& poly) {
    poly = gpc::gpc_polygon{0, nullptr, nullptr};
    const size_t n = pts.size();
    int* hole = static_cast<int*>(std::malloc(sizeof(int)));
    auto* contour = static_cast<gpc::gpc_vertex_list*>(std::malloc(sizeof(gpc::gpc_vertex_list)));
    auto* vertex = n ? static_cast<gpc::gpc_vertex*>(std::malloc(n * sizeof(gpc::gpc_vertex))) : nullptr;
    if (!hole || !contour || (n && !vertex)) {
        std::free(hole);
        std::free(contour);
        std::free(vertex);
        return gpc::GPC_NO_MEMORY;
    }
    for (size_t i = 0; i < n; ++i) vertex[i] = gpc::gpc_vertex{pts[i].x, pts[i].y};
    hole[0] = 0;
    contour[0] = gpc::gpc_vertex_list{static_cast<int>(n), vertex};
    poly = gpc::gpc_polygon{1, hole, contour};
    return gpc::GPC_OK;
}

void poly2vec(const gpc::gpc_vertex_list& contour, std::vector<cv::Point2f>& pts) {
    if (!contour.vertex) return;
    for (int i = 0; i < contour.num_vertices; ++i) {
        pts.emplace_back(static_cast<float>(contour.vertex[i].x), static_cast<float>(contour.vertex[i].y));
    }
}

void mat2vec(const cv::Mat& m, std::vector<cv::Point2f>& pts) {
    if (m.rows < 1 || m.type() != CV_32FC1 || m.cols < 2) {
        TAV_ERROR("ERR: input cv::Mat should have one row at least!");
        return;
    }
    for (int r = 0; r < m.rows; ++r) {
        const float* row = m.ptr<float>(r);
        pts.emplace_back(row[0], row[1]);
    }
}

float poly_intersect_area(std::vector<cv::Point2f>& a, std::vector<cv::Point2f>& b) {
    gpc::gpc_polygon pa{0, nullptr, nullptr};
    gpc::gpc_polygon pb{0, nullptr, nullptr};
    gpc::gpc_polygon result{0, nullptr, nullptr};
    float sum = 0.0f;
    int status = poly_wrapper(a, pa);
    if (status == gpc::GPC_OK) status = poly_wrapper(b, pb);
    if (status == gpc::GPC_OK) status = gpc::gpc_polygon_clip(gpc::GPC_INT, &pb, &pa, &result);
    if (status == gpc::GPC_OK) {
        std::vector<cv::Point2f> pts;
        for (int c = 0; c < result.num_contours; ++c) {
            pts.clear();
            poly2vec(result.contour[c], pts);
            sum = static_cast<float>(area_plus_half_perimeter(pts) + sum);
        }
    }
    gpc::gpc_free_polygon(&pa);
    gpc::gpc_free_polygon(&pb);
    gpc::gpc_free_polygon(&result);
    return status == gpc::GPC_OK ? sum : -1.0f;
}

}  // namespace qal_lunvek
