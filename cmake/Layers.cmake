# The layers of src/, bottom up: the one place their order is written. Each
# folder includes only from its own layer and the ones below it; folders of one
# layer stand side by side and include nothing of each other. The build adds
# the folders in this order, the tests follow it, and CheckLayers.cmake checks
# every include against it.
set(TARNIX_LAYERS
  "common"
  "measurement parsing"
  "board recording publish chart channels"
  "history boardlink"
  "station trend feed modbus"
  "windows notify"
  "program boardhost keeper")

# The folders the board library's host (tarnix-board.exe) is built from, and
# the only ones boardhost/ may include: it loads the maker's library and
# answers the program's calls, and takes nothing of the windows, DDE or files.
set(TARNIX_BOARD_HOST_FOLDERS common measurement board boardlink boardhost)

# Every folder of the layers, bottom up.
set(TARNIX_LAYER_FOLDERS "")
foreach(layer IN LISTS TARNIX_LAYERS)
  string(REPLACE " " ";" folders "${layer}")
  list(APPEND TARNIX_LAYER_FOLDERS ${folders})
endforeach()
