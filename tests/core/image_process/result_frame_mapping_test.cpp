/*
 * Checks that field coordinates found in an upright crop are carried back to the full frame. The
 * mapping reads the turn, the crop image and its inverse matrix from the packet by key, undoes the
 * turn using the crop's size, then applies the matrix, and rewrites the records in place.
 */
#include "core/image_process/result_frame_mapping.h"

#include <gtest/gtest.h>

namespace qal_lunvek {
namespace {

// A 100 x 50 crop taken at (10, 20) of the frame; the field point (1, 2) of the upright crop.
TEST(ResultFrameMapping, UndoesTheTurnThenTheCrop) {
    // Undoing a turn subtracts from the full side, not from side - 1. For turn 1, (1, 2) becomes
    // (2, 50 - 1) = (2, 49), and adding (10, 20) gives (12, 69). Turn 2 gives (99, 48), turn 3
    // gives (98, 1).
    const struct {
        int turn;
        float x, y;  // expected frame point
    } cases[] = {{0, 11, 22}, {1, 12, 69}, {2, 109, 68}, {3, 108, 21}};
    for (const auto& c : cases) {
        PacketData packet;
        packet.set_element<int>("direct_cls_id", c.turn);
        packet.set_element<cv::Mat>("maindetect_output_img", cv::Mat(50, 100, CV_8UC3));
        packet.set_element<cv::Mat>("maindetect_output_img_pers_matrix_inv",
                                    cv::Mat(cv::Matx33d(1, 0, 10, 0, 1, 20, 0, 0, 1)));
        tesk::OcrResult field;
        field.coords = {1, 2, 1, 2, 1, 2, 1, 2};
        tesk::OcrResult none;
        none.coords.assign(8, -1.0f);
        std::vector<general_vertical_kv_ret> records(1);
        records[0].fields["plate_number"] = {field, none};
        map_results_to_frame(packet, records);
        const auto& out = records[0].fields["plate_number"];
        EXPECT_FLOAT_EQ(out[0].coords[0], c.x) << c.turn;
        EXPECT_FLOAT_EQ(out[0].coords[1], c.y) << c.turn;
        EXPECT_EQ(out[1].coords, std::vector<float>(8, -1.0f));  // "no box" stays
    }
}

TEST(ResultFrameMapping, WithoutMainObjectCropTheCoordinatesStay) {
    std::vector<general_vertical_kv_ret> records(1);
    tesk::OcrResult field;
    field.coords = {1, 2, 3, 4, 5, 6, 7, 8};
    records[0].fields["plate_number"] = {field};
    // An empty packet has no matrix to apply.
    map_results_to_frame(PacketData(), records);
    EXPECT_EQ(records[0].fields["plate_number"][0].coords, field.coords);
}

}  // namespace
}  // namespace qal_lunvek
