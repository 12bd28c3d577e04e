# Cross build on Debian's multiarch layout. Two development packages cannot be installed for a
# second architecture: libopencv-dev (which holds OpenCV's CMake package files) and libzbar-dev
# (which pulls in libmagick++-dev). Their headers are the same for every architecture and come
# with the host's packages; the target's libraries are found here by name among the runtime
# packages (libopencv-*406:arm64, libzbar0:arm64).

find_path(OpenCV_INCLUDE_DIRS opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
file(STRINGS ${OpenCV_INCLUDE_DIRS}/opencv2/core/version.hpp lunvek_opencv_version
     REGEX "^#define CV_VERSION_(MAJOR|MINOR|REVISION) ")
string(REGEX REPLACE ".*MAJOR +([0-9]+).*MINOR +([0-9]+).*REVISION +([0-9]+).*" "\\1.\\2.\\3"
       lunvek_opencv_version "${lunvek_opencv_version}")
set(OpenCV_LIBS)
foreach(module ${LUNVEK_OPENCV_MODULES})
  find_library(LUNVEK_OPENCV_${module} NAMES opencv_${module} libopencv_${module}.so.${lunvek_opencv_version} REQUIRED)
  add_library(opencv_${module} SHARED IMPORTED GLOBAL)
  set_target_properties(opencv_${module} PROPERTIES
    IMPORTED_LOCATION ${LUNVEK_OPENCV_${module}}
    INTERFACE_INCLUDE_DIRECTORIES ${OpenCV_INCLUDE_DIRS})
  list(APPEND OpenCV_LIBS opencv_${module})
endforeach()

find_path(LUNVEK_ZBAR_INCLUDE_DIR zbar.h REQUIRED)
find_library(LUNVEK_ZBAR_LIBRARY NAMES zbar libzbar.so.0 REQUIRED)
add_library(lunvek_zbar SHARED IMPORTED GLOBAL)
set_target_properties(lunvek_zbar PROPERTIES
  IMPORTED_LOCATION ${LUNVEK_ZBAR_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${LUNVEK_ZBAR_INCLUDE_DIR})
