#pragma once

// The field stages work on the upright main-object crop; callers want corners in the frame they
// handed in. This maps a finished record's quadrilaterals back: undo the orientation stage's
// quarter turn, then the main-object crop's perspective transform.

#include <vector>

#include "core/packet/packet_data.h"
#include "core/records/ocr_result.h"

namespace qal_lunvek {

// Maps `coords` and `crop_coords` of every result in `records` (table rows too) from
// "direct_output_img" into frame coordinates, with what the pipeline published in `packet`:
// "maindetect_output_img" (the crop; its size undoes the turn), "direct_cls_id" (the turn, 0 when
// absent) and "maindetect_output_img_pers_matrix_inv" (3 x 3 doubles; identity when absent, as
// when the main-object detector is off). Quadrilaterals that are not eight finite values, and
// the "no box" quadrilateral of all -1, are left as they are.
void map_results_to_frame(const PacketData& packet, std::vector<general_vertical_kv_ret>& records);

}  // namespace qal_lunvek
