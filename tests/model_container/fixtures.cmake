# The packing tool is tested from the command line.
add_dependencies(lunvek_tests model_pack)
target_compile_definitions(lunvek_tests PRIVATE LUNVEK_MODEL_PACK="$<TARGET_FILE:model_pack>")
