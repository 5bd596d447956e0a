# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows package: a zip of the program, stripped, with a README for
# Windows users and the licence, both with CR LF line ends:
#   cmake --build --preset windows --target veskaronZip
set(veskaronZipName veskaron-${PROJECT_VERSION}-windows-x86_64)
set(veskaronZip ${PROJECT_BINARY_DIR}/${veskaronZipName}.zip)
set(veskaronZipStage ${PROJECT_BINARY_DIR}/zip)
set(veskaronZipFolder ${veskaronZipStage}/${veskaronZipName})
set(veskaronWindowsReadme ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt)
if(NOT CMAKE_STRIP)
  message(FATAL_ERROR "The Windows package needs a strip program for ${CMAKE_CXX_COMPILER}")
endif()
# The files' dates in the zip: the time of the version's changelog entry is
# not at hand here, so a fixed one, for the same zip from the same program.
set(veskaronZipTime "2024-01-01 00:00:00")
add_custom_command(
  OUTPUT ${veskaronZip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${veskaronZipFolder}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${veskaronZipFolder}
  COMMAND ${CMAKE_STRIP} -o ${veskaronZipFolder}/veskaron.exe $<TARGET_FILE:veskaron>
  COMMAND ${CMAKE_COMMAND} -DINPUT=${veskaronWindowsReadme}
          -DOUTPUT=${veskaronZipFolder}/README.txt -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/COPYING
          -DOUTPUT=${veskaronZipFolder}/COPYING.txt -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -f ${veskaronZip}
  COMMAND ${CMAKE_COMMAND} -E chdir ${veskaronZipStage}
          ${CMAKE_COMMAND} -E tar cf ${veskaronZip} --format=zip --mtime=${veskaronZipTime}
          -- ${veskaronZipName}
  DEPENDS veskaron ${veskaronWindowsReadme} ${PROJECT_SOURCE_DIR}/COPYING
          ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
  COMMENT "Packing ${veskaronZipName}.zip"
  VERBATIM)
add_custom_target(veskaronZip DEPENDS ${veskaronZip})
