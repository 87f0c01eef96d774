# Everything here is in the install component TQX09USB30 (cmake --install BUILD --component TQX09USB30).
# Installs the board library with its public headers, a pkg-config file and the CMake package TQX::TQX09USB30,
# puts the default timing file beside the programs in the build tree (a portable layout) and installs it
# as read-only shared data, from which each user's copy is made (platform/file_locations.h).
include(CMakePackageConfigHelpers)

set(TQX_DEFAULT_TIMING_FILE ${CMAKE_CURRENT_SOURCE_DIR}/data/TQXGenerator.tqx)
configure_file(${TQX_DEFAULT_TIMING_FILE} ${CMAKE_BINARY_DIR}/bin/TQXGenerator.tqx COPYONLY)
install(FILES ${TQX_DEFAULT_TIMING_FILE} DESTINATION ${TQX_SHARED_DATA_DIR} COMPONENT TQX09USB30)

install(TARGETS TQX09USB30 EXPORT TQX09USB30Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT TQX09USB30
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT TQX09USB30)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/TQX09USB30
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT TQX09USB30 FILES_MATCHING PATTERN "*.h")

set(TQX_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/TQX09USB30)
install(EXPORT TQX09USB30Targets NAMESPACE TQX:: FILE TQX09USB30Targets.cmake DESTINATION ${TQX_CMAKE_PACKAGE_DIR}
  COMPONENT TQX09USB30)
configure_package_config_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/TQX09USB30Config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/TQX09USB30Config.cmake INSTALL_DESTINATION ${TQX_CMAKE_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/TQX09USB30ConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/TQX09USB30Config.cmake ${CMAKE_CURRENT_BINARY_DIR}/TQX09USB30ConfigVersion.cmake
  DESTINATION ${TQX_CMAKE_PACKAGE_DIR} COMPONENT TQX09USB30)

# Relocatable: the prefix is found from the .pc file's own folder.
file(RELATIVE_PATH TQX_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/TQX09USB30.pc.in ${CMAKE_CURRENT_BINARY_DIR}/TQX09USB30.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/TQX09USB30.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT TQX09USB30)
