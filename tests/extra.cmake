# Test folders beyond the per-layer GoogleTest binaries, each with its own CMakeLists.txt.
foreach(extra proof web packaging)
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${extra}/CMakeLists.txt")
    add_subdirectory(${extra})
  endif()
endforeach()
