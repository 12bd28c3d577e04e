# Cross build for 64-bit ARM Linux with Debian's cross compiler (crossbuild-essential-arm64) and
# the arm64 libraries of Debian's multiarch layout (dpkg --add-architecture arm64). Programs built
# here run under user-mode emulation (qemu-user): CTest and the build's own commands prefix them
# with the emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The arm64 libraries live beside the host's under /usr (multiarch), so there is no sysroot;
# CMAKE_LIBRARY_ARCHITECTURE keeps library searches in /usr/lib/aarch64-linux-gnu.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The arm64 dynamic loader and libraries are installed at their multiarch paths, so the emulator
# needs no library prefix.
find_program(LUNVEK_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LUNVEK_QEMU_AARCH64})
