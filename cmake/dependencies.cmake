# Debian 12 packages: libopencv-dev, libspdlog-dev, libfmt-dev, libcjson-dev, zlib1g-dev.
set(LUNVEK_OPENCV_MODULES core imgproc calib3d dnn)
if(CMAKE_CROSSCOMPILING)
  include(${CMAKE_CURRENT_LIST_DIR}/multiarch_libraries.cmake)
else()
  find_package(OpenCV REQUIRED COMPONENTS ${LUNVEK_OPENCV_MODULES})
endif()
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(cJSON REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)

add_library(lunvek_dependencies INTERFACE)
target_include_directories(lunvek_dependencies SYSTEM INTERFACE ${OpenCV_INCLUDE_DIRS} ${CJSON_INCLUDE_DIRS})
target_link_libraries(lunvek_dependencies INTERFACE
  ${OpenCV_LIBS} spdlog::spdlog fmt::fmt ${CJSON_LIBRARIES} ZLIB::ZLIB Threads::Threads)

# QR decoding of the QR stage (libzbar-dev).
find_package(PkgConfig REQUIRED)
if(CMAKE_CROSSCOMPILING)
  target_link_libraries(lunvek_dependencies INTERFACE lunvek_zbar)
else()
  pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
  target_link_libraries(lunvek_dependencies INTERFACE PkgConfig::ZBAR)
endif()

# Regular expressions of the post-processing stage (libpcre2-dev): the 32-bit code-unit library,
# which matches wide text directly. A device build finds the target's copy through its
# pkg-config search path, as it finds its other libraries.
pkg_check_modules(PCRE2_32 REQUIRED IMPORTED_TARGET libpcre2-32)
target_link_libraries(lunvek_dependencies INTERFACE PkgConfig::PCRE2_32)

# JNI headers for the Java bridge (the library itself never links the JVM). Without JAVA_HOME the
# JDK is the one whose javac is found first (Debian's openjdk-17 through /usr/bin).
if(NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(LUNVEK_JAVAC javac REQUIRED)
  file(REAL_PATH ${LUNVEK_JAVAC} lunvek_javac_real)
  get_filename_component(lunvek_jdk_bin ${lunvek_javac_real} DIRECTORY)
  get_filename_component(JAVA_HOME ${lunvek_jdk_bin} DIRECTORY)
endif()
# Only the headers are needed (and the JVM library for lookups); no AWT, which the headless JDK lacks.
# A cross build takes the host JDK's headers, which are the same for every 64-bit Linux target.
if(CMAKE_CROSSCOMPILING)
  find_path(JNI_INCLUDE_DIRS jni.h PATHS ${JAVA_HOME}/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  list(APPEND JNI_INCLUDE_DIRS ${JNI_INCLUDE_DIRS}/linux)
else()
  find_package(JNI REQUIRED COMPONENTS JVM)
endif()
target_include_directories(lunvek_dependencies SYSTEM INTERFACE ${JNI_INCLUDE_DIRS})
