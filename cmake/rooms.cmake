# Each source folder is a room that may include only the rooms below it:
# files <- text <- screen <- cli <- converter, evaluator. The libraries link
# the same way; this check refuses an include that runs back up, which a
# header alone would let through the link.
function(quillon_room library)
  get_filename_component(room ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${room}_includes.stamp)
  string(REPLACE ";" "," below "${ARGN}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOM=${room} "-DBELOW=${below}" -DDIRECTORY=${CMAKE_CURRENT_SOURCE_DIR}
            -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/room_includes.cmake
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/room_includes.cmake
    COMMENT "Checking the includes of ${room}/"
    VERBATIM)
  add_custom_target(${room}_includes DEPENDS ${stamp})
  add_dependencies(${library} ${room}_includes)
endfunction()
