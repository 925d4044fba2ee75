# Compiler settings every Tarnix target shares, and the helper that registers a
# test program with CTest.

add_library(tarnix_settings INTERFACE)
target_compile_features(tarnix_settings INTERFACE cxx_std_20)
target_compile_options(tarnix_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow
  # No fused multiply-add: conversions must round exactly alike on every build.
  -ffp-contract=off)
if(WIN32)
  # ANSI Win32 API throughout; keep <windows.h> lean.
  target_compile_definitions(tarnix_settings INTERFACE
    WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
endif()
if(TARNIX_FUZZ)
  target_compile_options(tarnix_settings INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
  target_link_options(tarnix_settings INTERFACE -fsanitize=address,undefined)
endif()
if(TARNIX_SANITIZE)
  target_compile_options(tarnix_settings INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(tarnix_settings INTERFACE -fsanitize=address,undefined)
endif()

# tarnix_add_test(NAME name SOURCES file... LIBS lib... [FILTER gtest-filter])
# One GoogleTest program per module. It runs natively, or under Wine through
# CMAKE_CROSSCOMPILING_EMULATOR on the Windows builds, and leaves a JUnit-style
# XML report in test-results/ that scripts/test counts.
function(tarnix_add_test)
  cmake_parse_arguments(T "" "NAME;FILTER" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main tarnix_settings)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  tarnix_add_test_part(NAME ${T_NAME} PROGRAM ${T_NAME} FILTER "${T_FILTER}")
endfunction()

# tarnix_add_test_part(NAME name PROGRAM test-program [FILTER gtest-filter])
# Runs the cases of a test program that the filter picks (all without one) as a
# test of its own, with a report of its own, so that long cases can run beside
# the others.
function(tarnix_add_test_part)
  cmake_parse_arguments(T "" "NAME;PROGRAM;FILTER" "" ${ARGN})
  set(report ${PROJECT_BINARY_DIR}/test-results/${T_NAME}.xml)
  if(CMAKE_CROSSCOMPILING AND WIN32)
    set(report Z:${report})  # Wine's drive for the Linux root
  endif()
  set(filter)
  if(T_FILTER)
    set(filter --gtest_filter=${T_FILTER})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_PROGRAM} ${filter} --gtest_output=xml:${report})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 600)
  tarnix_wine_lane(${T_NAME})
endfunction()

# A Windows test takes one Wine lane (a prefix with its own wineserver and
# display, scripts/wine-exec picks it), so that tests run two at a time without
# seeing each other's windows, DDE services or clipboard. Without a resource
# file (ctest run by hand) CTest ignores the lanes and runs in the one prefix.
function(tarnix_wine_lane test)
  if(CMAKE_CROSSCOMPILING AND WIN32)
    set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS wine:1)
  endif()
endfunction()
