# Cross build for 32-bit Windows with MinGW-w64 (the release build: the board
# maker's library is 32-bit). SSE2 arithmetic keeps doubles rounded exactly as
# in the 64-bit build instead of carrying x87 extended precision.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TARNIX_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
