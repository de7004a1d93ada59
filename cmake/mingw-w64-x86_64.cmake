# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, as
# std::thread and std::mutex need them in GCC 12). The runtime is linked in
# statically so the programs run on a bare Windows or Wine without DLLs
# beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(HV_MINGW_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${HV_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HV_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${HV_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${HV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests run under Wine; the test setup gives each run a prefix of its own.
find_program(HV_WINE NAMES wine wine64)
if(HV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HV_WINE})
endif()
