# SPDX-License-Identifier: GPL-3.0-or-later
# Installation and packaging. The installed tree is the Debian package's:
# the program, its manual page gzipped, and under share/doc/veskaron the
# copyright file and the changelog.
include(GNUInstallDirs)

# Who answers for the package: its Maintainer field and the signature of the
# changelog's latest entry. By default the packager that DEBFULLNAME and
# DEBEMAIL name (DEBEMAIL alone when it reads "Name <address>"), as Debian's
# own tools take it, else the project.
set(veskaronMaintainer "VESKARON developers <veskaron@example.org>")
if("$ENV{DEBEMAIL}" MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  set(veskaronMaintainer "$ENV{DEBEMAIL}")
elseif(NOT "$ENV{DEBFULLNAME}" STREQUAL "" AND "$ENV{DEBEMAIL}" MATCHES "^[^<>@ ]+@[^<>@ ]+$")
  set(veskaronMaintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
set(VESKARON_PACKAGE_MAINTAINER "${veskaronMaintainer}"
    CACHE STRING "The Maintainer of the Debian package, as \"Name <address>\"")
if(NOT VESKARON_PACKAGE_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "VESKARON_PACKAGE_MAINTAINER must read \"Name <address>\", "
                      "not \"${VESKARON_PACKAGE_MAINTAINER}\"")
endif()

# The changelog's latest entry is the version being built.
set(veskaronChangelog ${PROJECT_SOURCE_DIR}/packaging/changelog.in)
file(STRINGS ${veskaronChangelog} veskaronChangelogHead LIMIT_COUNT 1)
if(NOT veskaronChangelogHead MATCHES "^veskaron \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog.in has no entry for ${PROJECT_VERSION} at its head")
endif()

# The manual page and the changelog, gzipped as Debian wants them: at the
# highest compression, with no name or time stamp inside.
find_program(veskaronGzip gzip REQUIRED)
set(veskaronDocuments ${PROJECT_BINARY_DIR}/documents)
set(veskaronGzipped ${veskaronDocuments}/gzipped)
configure_file(${veskaronChangelog} ${veskaronDocuments}/changelog @ONLY)
add_custom_command(
  OUTPUT ${veskaronGzipped}/veskaron.1.gz ${veskaronGzipped}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${veskaronGzipped}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/man/veskaron.1
          ${veskaronDocuments}/changelog ${veskaronGzipped}
  COMMAND ${veskaronGzip} -9nf ${veskaronGzipped}/veskaron.1 ${veskaronGzipped}/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/man/veskaron.1 ${veskaronDocuments}/changelog
  VERBATIM)
add_custom_target(veskaronDocuments ALL
  DEPENDS ${veskaronGzipped}/veskaron.1.gz ${veskaronGzipped}/changelog.gz)

install(TARGETS veskaron RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${veskaronGzipped}/veskaron.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${veskaronGzipped}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A Debian package: `cpack` in the build tree.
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
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libtinfo6")
endif()

include(CPack)
