# cmake -DROOM=text -DBELOW=files -DDIRECTORY=... -DSTAMP=... -P room_includes.cmake
# Fails on an #include "ROOM/..." of a folder that is neither ROOM nor one of
# BELOW (comma-separated); includes without a folder are the build's own.
cmake_minimum_required(VERSION 3.20)

string(REPLACE "," ";" allowed "${BELOW}")
list(APPEND allowed ${ROOM})
file(GLOB sources ${DIRECTORY}/*.h ${DIRECTORY}/*.cpp)
set(refused "")
foreach(source ${sources})
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" folder "${line}")
    if(NOT folder IN_LIST allowed)
      get_filename_component(name ${source} NAME)
      string(APPEND refused "\n  ${ROOM}/${name}: ${line}")
    endif()
  endforeach()
endforeach()
if(refused)
  message(FATAL_ERROR "${ROOM}/ may include only ${allowed}:${refused}")
endif()
file(TOUCH ${STAMP})
