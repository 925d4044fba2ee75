# Checks that every source file includes only from its own layer and the ones
# below it, so that a wrong include fails the build:
#   cmake -DROOT=<folder holding src/ and sim/> -P CheckLayers.cmake
#
# The layers are those of Layers.cmake. The simulated board stands beside the
# program and may take only the signatures of the board's entry points from it,
# and NIST's thermocouple reference functions its EMFs follow.
cmake_policy(VERSION 3.21)

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
set(level 0)
foreach(layer IN LISTS TARNIX_LAYERS)
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    set(layer_${folder} ${level})
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()
set(sim_may_include "boardhost/ZelkorEntryPoints.h" "measurement/ThermocoupleReference.h")

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT names the folder that holds src/")
endif()

set(faults "")
file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/src/*.h" "${ROOT}/src/*.cpp"
     "${ROOT}/sim/*.h" "${ROOT}/sim/*.cpp")
foreach(source IN LISTS sources)
  string(REPLACE "/" ";" parts "${source}")
  list(GET parts 0 top)
  if(top STREQUAL "sim")
    set(folder sim)
  else()
    list(GET parts 1 folder)
    if(NOT DEFINED layer_${folder})
      string(APPEND faults "\n  ${source}: the folder src/${folder} is in no layer")
      continue()
    endif()
  endif()
  file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    if(NOT included MATCHES "/")
      continue()  # a file beside it
    endif()
    string(REGEX REPLACE "/.*" "" target "${included}")
    if(folder STREQUAL "sim")
      if(NOT included IN_LIST sim_may_include)
        string(APPEND faults "\n  ${source}: the simulated board includes ${included}")
      endif()
    elseif(NOT DEFINED layer_${target})
      string(APPEND faults "\n  ${source}: includes ${included} from outside the layers")
    elseif(folder STREQUAL "boardhost" AND NOT target IN_LIST TARNIX_BOARD_HOST_FOLDERS)
      string(APPEND faults
             "\n  ${source}: the board library's host may not include ${included}")
    elseif(NOT target STREQUAL folder)
      if(NOT layer_${target} LESS layer_${folder})
        string(APPEND faults
               "\n  ${source}: ${folder} may not include ${included} (a layer above or beside)")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that break the layers:${faults}")
endif()
