# Cross-building the Windows game with Debian's mingw-w64 (64-bit, the POSIX thread model so
# that std::thread and std::mutex work). Libraries are looked up only under the prefixes given
# in CMAKE_FIND_ROOT_PATH (the SDL2 and SDL2_mixer built by tools/windows/build_deps.sh), never
# among the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PLK_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PLK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PLK_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${PLK_MINGW} ${PLK_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The host's headers that carry no code for a platform (stb) and its data (the font) are found
# by absolute path, which the root path does not reroute.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# The C and C++ runtimes and winpthread go into each program, so only SDL's DLLs travel with it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
