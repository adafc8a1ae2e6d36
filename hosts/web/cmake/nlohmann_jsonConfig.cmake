# nlohmann/json for the emscripten build. The headers stay where Debian put them, but the include
# folder handed to the compiler holds only a link to them, so no other system header can be seen.
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(_tumbler_json_root "${CMAKE_BINARY_DIR}/web-include/nlohmann_json")
  if(NOT EXISTS "/usr/include/nlohmann/json.hpp")
    message(FATAL_ERROR "nlohmann/json is missing: install the Debian package nlohmann-json3-dev")
  endif()
  file(MAKE_DIRECTORY "${_tumbler_json_root}")
  file(CREATE_LINK "/usr/include/nlohmann" "${_tumbler_json_root}/nlohmann" SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                        INTERFACE_INCLUDE_DIRECTORIES "${_tumbler_json_root}")
endif()
set(nlohmann_json_FOUND TRUE)
