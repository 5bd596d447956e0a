# Installation and packaging.
include(GNUInstallDirs)
install(TARGETS veskaron RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
