# Each layer of the code is a static library that may include only itself and the layers it links.
# The include root of a layer is a folder of symbolic links to exactly those layers, so an include
# that points up the stack fails to compile instead of creeping in.

set(TUMBLER_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor
    -Wno-missing-field-initializers)

function(tumbler_warnings target)
  target_compile_options(${target} PRIVATE ${TUMBLER_WARNINGS})
  if(TUMBLER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tumbler_layer(<name> [FLAT] [AS <include path>] [DEPS <layer>...] [PRIVATE <library>...] [LIBS <library>...])
# DEPS and LIBS are what the layer's headers include, so whoever links the layer sees them too;
# PRIVATE is what only its sources include. Its own headers are included as "<include path>/..."
# (the name unless told). FLAT: only the folder's own files, for a layer whose subfolders are targets
# of their own.
function(tumbler_layer name)
  cmake_parse_arguments(ARG "FLAT" "AS" "DEPS;PRIVATE;LIBS" ${ARGN})
  if(NOT ARG_AS)
    set(ARG_AS "${name}")
  endif()
  if(ARG_FLAT)
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  endif()
  set(root "${CMAKE_BINARY_DIR}/layers/${name}")
  get_filename_component(parent "${root}/${ARG_AS}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(ARG_FLAT)
    # A link per file, not one to the folder: the subfolders that are targets of their own (render/gl)
    # stay out of sight of this layer and of whoever links only it. Made afresh at every configure,
    # which the glob above re-runs when a file comes or goes.
    file(REMOVE_RECURSE "${root}/${ARG_AS}")
    file(MAKE_DIRECTORY "${root}/${ARG_AS}")
    foreach(file ${sources})
      get_filename_component(file_name "${file}" NAME)
      file(CREATE_LINK "${file}" "${root}/${ARG_AS}/${file_name}" SYMBOLIC)
    endforeach()
  else()
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${ARG_AS}" SYMBOLIC)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${root}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_LIBS} PRIVATE ${ARG_PRIVATE})
  tumbler_warnings(${name})
endfunction()

# tumbler_tests(<layer> [LIBS ...] [PROPERTIES ...]): every .cpp under tests/<layer> becomes one
# GoogleTest binary; PROPERTIES go on each of its tests besides the timeout.
function(tumbler_tests layer)
  cmake_parse_arguments(ARG "" "" "LIBS;PROPERTIES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${layer} ${sources})
  target_link_libraries(test_${layer} PRIVATE ${layer} test_support ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  tumbler_warnings(test_${layer})
  gtest_discover_tests(test_${layer} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 ${ARG_PROPERTIES}
                       WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()
