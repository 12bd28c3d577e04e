# The line decoding must give the same numbers on x86_64 and arm64: no floating-point
# contraction (fused multiply-add) in its sources.
file(GLOB LUNVEK_STRICT_FP_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/abilities/linerecga/*.cpp
  ${PROJECT_SOURCE_DIR}/src/abilities/ocr_public/line_recognizer_common.cpp)
set_source_files_properties(${LUNVEK_STRICT_FP_SOURCES} PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
