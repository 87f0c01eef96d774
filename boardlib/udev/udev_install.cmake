# Installs the udev rule that gives the plugdev group access to the boards.
# Relative to the install prefix unless absolute; udev reads /usr/lib/udev/rules.d and /etc/udev/rules.d.
set(TQX_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING "Where `cmake --install` puts the boards' udev rule")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/60-tqx-board.rules DESTINATION ${TQX_UDEV_RULES_DIR})
