# The line decoding and the fragment order along the text-line angle must give the same numbers
# on x86_64 and arm64: no floating-point contraction (fused multiply-add) in their sources.
file(GLOB LUNVEK_STRICT_FP_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/abilities/linerecga/*.cpp
  ${PROJECT_SOURCE_DIR}/src/abilities/ocr_public/line_recognizer_common.cpp
  ${PROJECT_SOURCE_DIR}/src/abilities/postprocess/rules/merge_rules.cpp)
set_source_files_properties(${LUNVEK_STRICT_FP_SOURCES} PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
