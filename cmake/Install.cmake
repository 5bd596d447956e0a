# SPDX-License-Identifier: GPL-3.0-or-later
# Installation and packaging.
include(GNUInstallDirs)
install(TARGETS veskaron RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/veskaron.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# A Debian package: `cpack` in the build tree.
set(VESKARON_PACKAGE_MAINTAINER "VESKARON developers <veskaron@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veskaron)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VESKARON_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "console calculator for wire gauges, loading coils and coil inductance")
# The summary is the first line of the Description field, this the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "VESKARON is an 80-column console calculator for builders of radio equipment.
From an options menu it converts an AWG wire gauge into the wire's diameter in
mils and millimetres, designs single-layer air-core loading coils for the
length-to-diameter ratios 0.45:1, 1:1 and 2:1, and computes the inductance of
a single-layer coil from its dimensions in inches or millimetres by Wheeler's
formula. With standard input and output redirected it reads its answers from
the input and writes the dialogue to the output.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VESKARON_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)

# The library dependencies are computed where the Debian tools are at hand.
find_program(veskaronShlibdeps dpkg-shlibdeps)
find_program(veskaronFileProgram file)
if(veskaronShlibdeps AND veskaronFileProgram)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()

include(CPack)
