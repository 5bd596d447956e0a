# SPDX-License-Identifier: GPL-3.0-or-later
# GoogleTest built from source with the project's own compiler, for a target
# that the distribution has no GoogleTest library for (Windows: Debian's
# libgtest-dev ships the sources in /usr/src/googletest). It gives the same
# targets as find_package(GTest): GTest::gtest and GTest::gtest_main.
set(VESKARON_GOOGLETEST_SOURCE /usr/src/googletest
    CACHE PATH "The GoogleTest sources, for a target without a GoogleTest library")
if(NOT EXISTS ${VESKARON_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${VESKARON_GOOGLETEST_SOURCE} "
                      "(Debian: apt-get install libgtest-dev)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${VESKARON_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own code is not held to the project's warnings.
set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
