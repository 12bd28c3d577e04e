# The packing tool is tested from the command line.
add_dependencies(lunvek_tests model_pack)
# A cross build runs it through the same emulator as the test program.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " lunvek_tool_emulator)
string(STRIP "${lunvek_tool_emulator} $<TARGET_FILE:model_pack>" lunvek_model_pack_command)
target_compile_definitions(lunvek_tests PRIVATE LUNVEK_MODEL_PACK="${lunvek_model_pack_command}")

# Known-answer containers from an independent reference of the format, for each compression.
set(LUNVEK_REFERENCE_CONTAINER_DIR ${LUNVEK_FIXTURE_DIR}/reference_containers)
set(LUNVEK_REFERENCE_CONTAINER_SCRIPT ${PROJECT_SOURCE_DIR}/tests/fixtures/make_reference_containers.py)
add_custom_command(
  OUTPUT ${LUNVEK_REFERENCE_CONTAINER_DIR}/reference_containers.txt
  COMMAND ${LUNVEK_PYTHON} ${LUNVEK_REFERENCE_CONTAINER_SCRIPT} ${LUNVEK_REFERENCE_CONTAINER_DIR}
  DEPENDS ${LUNVEK_REFERENCE_CONTAINER_SCRIPT} ${PROJECT_SOURCE_DIR}/scripts/gen_blowfish_tables.py
  COMMENT "Generating reference model containers"
  VERBATIM)
add_custom_target(lunvek_reference_containers DEPENDS ${LUNVEK_REFERENCE_CONTAINER_DIR}/reference_containers.txt)
add_dependencies(lunvek_tests lunvek_reference_containers)
target_compile_definitions(lunvek_tests PRIVATE LUNVEK_REFERENCE_CONTAINER_DIR="${LUNVEK_REFERENCE_CONTAINER_DIR}")
