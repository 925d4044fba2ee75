# libmodbus, the Modbus protocol library the Modbus TCP server speaks through,
# built from Debian's source package (scripts/setup unpacks it into
# third_party/libmodbus) as its own DLL beside tarnix.exe: it is LGPL, so it
# stays a library a user can replace. Its Windows configuration is the one its
# source ships (src/win32/config.h.win32); its version is read from its
# configure.ac.
set(TARNIX_LIBMODBUS_DIR ${PROJECT_SOURCE_DIR}/third_party/libmodbus CACHE PATH
  "libmodbus's unpacked source (scripts/setup fetches it)")
set(modbus_source ${TARNIX_LIBMODBUS_DIR}/src)
if(NOT EXISTS ${modbus_source}/modbus.c)
  message(FATAL_ERROR "libmodbus's source is not in ${TARNIX_LIBMODBUS_DIR}: run scripts/setup")
endif()

file(READ ${TARNIX_LIBMODBUS_DIR}/configure.ac modbus_configure)
foreach(part major minor micro)
  string(REGEX MATCH "libmodbus_version_${part}\\], \\[([0-9]+)" _ "${modbus_configure}")
  string(TOUPPER ${part} PART)
  set(LIBMODBUS_VERSION_${PART} ${CMAKE_MATCH_1})
endforeach()
set(LIBMODBUS_VERSION
  ${LIBMODBUS_VERSION_MAJOR}.${LIBMODBUS_VERSION_MINOR}.${LIBMODBUS_VERSION_MICRO})
set(TARNIX_LIBMODBUS_VERSION ${LIBMODBUS_VERSION} CACHE INTERNAL "libmodbus's version")
message(STATUS "libmodbus ${LIBMODBUS_VERSION} from ${TARNIX_LIBMODBUS_DIR}")

set(modbus_generated ${PROJECT_BINARY_DIR}/libmodbus)
configure_file(${modbus_source}/win32/config.h.win32 ${modbus_generated}/config.h @ONLY)
configure_file(${modbus_source}/modbus-version.h.in ${modbus_generated}/modbus-version.h @ONLY)

add_library(modbus SHARED ${modbus_source}/modbus.c ${modbus_source}/modbus-data.c
  ${modbus_source}/modbus-rtu.c ${modbus_source}/modbus-tcp.c)
target_include_directories(modbus PRIVATE ${modbus_generated} ${modbus_source})
target_compile_definitions(modbus PRIVATE DLLBUILD HAVE_CONFIG_H)
# Its own code, compiled as its makers wrote it.
target_compile_options(modbus PRIVATE -w)
target_link_libraries(modbus PRIVATE ws2_32)
set_target_properties(modbus PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  OUTPUT_NAME modbus PREFIX lib)

# Its header, for the program's own binding: the types and the function
# signatures it loads by name.
add_library(modbus_headers INTERFACE)
target_include_directories(modbus_headers SYSTEM INTERFACE ${modbus_source} ${modbus_generated})

# Its licence, beside the DLL in the build and in the package.
configure_file(${TARNIX_LIBMODBUS_DIR}/COPYING.LESSER
  ${PROJECT_BINARY_DIR}/libmodbus-COPYING.LESSER.txt COPYONLY)
