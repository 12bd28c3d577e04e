# The packing tool is tested from the command line.
add_dependencies(lunvek_tests model_pack)
# A cross build runs it through the same emulator as the test program.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " lunvek_tool_emulator)
string(STRIP "${lunvek_tool_emulator} $<TARGET_FILE:model_pack>" lunvek_model_pack_command)
target_compile_definitions(lunvek_tests PRIVATE LUNVEK_MODEL_PACK="${lunvek_model_pack_command}")
