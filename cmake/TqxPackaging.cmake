# Debian packages through CPack: "libtqx09usb30" (the board library with its headers, pkg-config file,
# CMake package and the shipped timing file) and "tqx" (the programs with the udev rule, desktop files,
# manual pages and completion). scripts/package.sh builds them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tqx)
set(CPACK_PACKAGE_VENDOR "TQX signal generator suite developers")
set(TQX_PACKAGE_MAINTAINER "TQX signal generator suite developers <tqx-devel@example.org>" CACHE STRING
  "Maintainer field of the Debian packages")
set(CPACK_PACKAGE_CONTACT "${TQX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PC-side video signal generator for TQX display-test boards")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL TQX09USB30 Unspecified)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies from the binaries (dpkg-shlibdeps); the library's own package provides its shlibs file.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs need the library of the same build; its own package carries the dependency.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")

set(CPACK_DEBIAN_TQX09USB30_PACKAGE_NAME libtqx09usb30)
set(CPACK_DEBIAN_TQX09USB30_PACKAGE_SECTION libs)
# ldconfig runs through its trigger once per dpkg run.
set(CPACK_DEBIAN_TQX09USB30_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
set(CPACK_DEBIAN_TQX09USB30_DESCRIPTION
  "USB transport, register and frame protocol, output and clock programming and the\ntiming settings of the TQX output boards, with headers, pkg-config file and CMake package.")

set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME tqx)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_DEPENDS "libtqx09usb30 (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_RECOMMENDS "bash-completion, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION
  "TQXGenerator plays frame files, AVI and raw video on a TQX display-test board;\nParaTimer, RwpTimer, MipiTimer and DsiTimer edit its timing file; tqx is the\ncommand-line tool and tqx-boardsim a board simulator. Includes the udev rule\nfor the boards, desktop entries, manual pages and bash completion.")
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/packaging/postinst ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Each package carries the copyright file and the compressed changelog Debian policy asks for.
set(TQX_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog OUTPUT_FILE ${TQX_CHANGELOG_GZ})
foreach(pair "TQX09USB30;libtqx09usb30" "Unspecified;tqx")
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${TQX_CHANGELOG_GZ}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
include(CPack)
