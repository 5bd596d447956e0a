# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu and
# runs what it built under qemu-aarch64 (Debian's qemu-user). The tests take
# GoogleTest, MPFR and GMP from Debian's arm64 packages (multiarch):
#   dpkg --add-architecture arm64 && apt-get update
#   apt-get install g++-aarch64-linux-gnu qemu-user libgtest-dev:arm64 libmpfr-dev:arm64 libncurses-dev:arm64
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# The cross compiler's own C and C++ libraries live under
# /usr/aarch64-linux-gnu; the arm64 packages under /usr, with their libraries
# in lib/aarch64-linux-gnu. Programs are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the arm64 packages' files.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# The compiler searches /usr/include but not its arm64 folder (gmp.h).
set(CMAKE_CXX_FLAGS_INIT "-idirafter /usr/include/aarch64-linux-gnu")

# With the arm64 packages installed, their loader and libraries run the
# programs; with the cross compiler alone, its own libraries.
if(EXISTS /lib/ld-linux-aarch64.so.1)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
endif()

# The Debian package is for the target, not for the build machine.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
