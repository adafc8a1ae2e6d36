# Test folders beyond the layers, each with its own CMakeLists.txt.
foreach(extra proof)
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${extra}/CMakeLists.txt")
    add_subdirectory(${extra})
  endif()
endforeach()
