/*
 * Turns an image by the quarter turn its orientation class calls for.
 */
#include "abilities/classify_public/quarter_turn.h"

namespace qal_lunvek {

cv::Mat turn_by_orientation_class(const cv::Mat& image, int cls_id) {
    if (image.empty()) return image;
    cv::Mat turned;
    switch (cls_id) {
        case 1:
            // A quarter turn swaps the sides: 100 columns by 40 rows become 40 by 100.
            cv::rotate(image, turned, cv::ROTATE_90_CLOCKWISE);
            return turned;
        case 2:
            cv::rotate(image, turned, cv::ROTATE_180);
            return turned;
        case 3:
            cv::rotate(image, turned, cv::ROTATE_90_COUNTERCLOCKWISE);
            return turned;
        default:
            // The result shares pixels with the input here, so writing to it changes both.
            return image;
    }
}

}  // namespace qal_lunvek
