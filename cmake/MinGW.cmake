# The part of the MinGW-w64 toolchain files that does not depend on the
# target: include()d with YT_MINGW_PREFIX (the target triplet) and
# CMAKE_SYSTEM_PROCESSOR set. The executables link the GCC and C++ run-times
# (and winpthread, should the thread model pull it in) statically, so they
# need only the system's DLLs.
set(CMAKE_SYSTEM_NAME Windows)

find_program(CMAKE_C_COMPILER ${YT_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER ${YT_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER ${YT_MINGW_PREFIX}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${YT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The PE header: Windows 7 (6.1) as the oldest system and subsystem, aware
# of terminal services, and no time stamp, so that the same sources give the
# same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ \
-Wl,--major-os-version,6 -Wl,--minor-os-version,1 \
-Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,1 \
-Wl,--tsaware -Wl,--no-insert-timestamp")
# What ships carries no symbols or debugging information; a Debug or
# RelWithDebInfo build keeps them.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s")
