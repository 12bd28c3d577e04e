# Debian 12 packages: libopencv-dev, libspdlog-dev, libfmt-dev, libcjson-dev, zlib1g-dev.
find_package(OpenCV REQUIRED COMPONENTS core imgproc calib3d dnn)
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
pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
target_link_libraries(lunvek_dependencies INTERFACE PkgConfig::ZBAR)
