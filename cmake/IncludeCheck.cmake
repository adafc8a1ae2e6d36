# The layer roots stop an include that names a layer the target does not link; an include relative to
# the including file's folder ("../game/X.h", "gl/Renderer.h") is found before any root is searched,
# so tools/include-check.sh fails the build on those. Only the strict builds run it (TUMBLER_WERROR):
# like a warning, it never keeps a player from building the game.
if(TUMBLER_WERROR AND NOT EMSCRIPTEN)
  set(checked)
  foreach(dir platform sound shell geometry tower game scene render hosts app tools bench fuzz tests)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp" "${PROJECT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND checked ${found})
  endforeach()
  set(stamp "${CMAKE_BINARY_DIR}/include_check.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND bash "${PROJECT_SOURCE_DIR}/tools/include-check.sh" "${PROJECT_SOURCE_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${checked} "${PROJECT_SOURCE_DIR}/tools/include-check.sh"
    COMMENT "Checking that every include goes through a layer root"
    VERBATIM)
  add_custom_target(include_check ALL DEPENDS "${stamp}")
endif()
