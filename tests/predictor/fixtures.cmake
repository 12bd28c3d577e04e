# Small hand-set ONNX networks for the runtime layer and the stages' tests.
set(LUNVEK_NETWORK_DIR ${LUNVEK_FIXTURE_DIR}/networks)
set(LUNVEK_NETWORK_SCRIPT ${PROJECT_SOURCE_DIR}/tests/fixtures/make_networks.py)
set(LUNVEK_NETWORK_FILES affine_1x1 conv_small declared_order plate_echo general_echo general_grey_echo detector
    detector_background classifier_colour classifier_bias classifier_identity4)
list(TRANSFORM LUNVEK_NETWORK_FILES PREPEND ${LUNVEK_NETWORK_DIR}/)
list(TRANSFORM LUNVEK_NETWORK_FILES APPEND .onnx)

if(LUNVEK_HOST_BUILD_DIR)
  set(host_network_dir ${LUNVEK_HOST_BUILD_DIR}/tests/fixtures/networks)
  list(TRANSFORM LUNVEK_NETWORK_FILES REPLACE "^${LUNVEK_NETWORK_DIR}" ${host_network_dir}
       OUTPUT_VARIABLE host_network_files)
  add_custom_command(
    OUTPUT ${LUNVEK_NETWORK_FILES}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${host_network_dir} ${LUNVEK_NETWORK_DIR}
    DEPENDS ${host_network_files}
    COMMENT "Copying the host build's fixture networks"
    VERBATIM)
else()
  add_custom_command(
    OUTPUT ${LUNVEK_NETWORK_FILES}
    COMMAND ${LUNVEK_PYTHON} ${LUNVEK_NETWORK_SCRIPT} ${LUNVEK_NETWORK_DIR}
    DEPENDS ${LUNVEK_NETWORK_SCRIPT}
    COMMENT "Generating fixture networks"
    VERBATIM)
endif()
add_custom_target(lunvek_fixture_networks DEPENDS ${LUNVEK_NETWORK_FILES})
add_dependencies(lunvek_tests lunvek_fixture_networks)
