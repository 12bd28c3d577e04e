# The bundled demonstration resource directory (assembled by tools/plate_demo).
target_compile_definitions(lunvek_tests PRIVATE LUNVEK_DEMO_DIR="${LUNVEK_DEMO_DIR}")
add_dependencies(lunvek_tests lunvek_plate_demo_resources)
