# What `cmake --install` puts under the prefix: the shipped library with its version links, the
# public header, a CMake package exporting Ombrix::ombrix and a pkg-config file. Nothing built for
# tests, benchmarks or examples is installed.
include(CMakePackageConfigHelpers)

set(OMBRIX_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Ombrix)

install(TARGETS ombrix EXPORT OmbrixTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/ombrix.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The library has no link dependency a consumer must find, so the exported targets are the whole
# package configuration.
install(EXPORT OmbrixTargets FILE OmbrixConfig.cmake NAMESPACE Ombrix::
  DESTINATION ${OMBRIX_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OmbrixConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OmbrixConfigVersion.cmake DESTINATION ${OMBRIX_PACKAGE_DIR})

# The pkg-config file finds the prefix from its own place, so it stays right for
# `cmake --install --prefix DIR` and DESTDIR installs.
set(OMBRIX_PC_TO_PREFIX /)
cmake_path(RELATIVE_PATH OMBRIX_PC_TO_PREFIX BASE_DIRECTORY /${CMAKE_INSTALL_LIBDIR}/pkgconfig)
get_target_property(OMBRIX_LIBRARY_NAME ombrix OUTPUT_NAME)
configure_file(${PROJECT_SOURCE_DIR}/cmake/ombrix.pc.in ${PROJECT_BINARY_DIR}/ombrix.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ombrix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
