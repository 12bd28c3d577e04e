# The line decoding, the detector decoding and suppression, the polygon clipping, the
# quadrilateral geometry, the fragment order along the text-line angle, the single-precision
# ratio that places a date range's divider and the goods-table order, columns and lines must give
# the same numbers on x86_64 and arm64 (corners, scores, crop sizes and table lines are reported
# and compared exactly): no floating-point contraction (fused multiply-add, which GCC emits for
# arm64 by default) in their sources.
file(GLOB LUNVEK_STRICT_FP_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/abilities/linerecga/*.cpp
  ${PROJECT_SOURCE_DIR}/src/abilities/ocr_public/line_recognizer_common.cpp
  ${PROJECT_SOURCE_DIR}/src/abilities/ocr_public/east_decode.cpp
  ${PROJECT_SOURCE_DIR}/src/abilities/ocr_public/east_nms.cpp
  ${PROJECT_SOURCE_DIR}/src/abilities/ocr_public/model_ocr_detector/*.cpp
  ${PROJECT_SOURCE_DIR}/src/abilities/postprocess/rules/merge_rules.cpp
  ${PROJECT_SOURCE_DIR}/src/abilities/postprocess/field_kernels/date_range_kernels.cpp
  ${PROJECT_SOURCE_DIR}/src/abilities/postprocess/field_kernels/goods_table_*.cpp
  ${PROJECT_SOURCE_DIR}/src/core/image_process/quad_geometry.cpp
  ${PROJECT_SOURCE_DIR}/src/core/image_process/perspective_crop.cpp
  ${PROJECT_SOURCE_DIR}/src/core/image_process/classify_preprocess.cpp
  ${PROJECT_SOURCE_DIR}/src/core/image_process/result_frame_mapping.cpp)
set_source_files_properties(${LUNVEK_STRICT_FP_SOURCES} PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
