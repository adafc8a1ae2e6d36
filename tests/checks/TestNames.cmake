# Fails, naming them, on the tests whose names change between runs or say nothing: a parameterised
# case that gtest names by its index ("/3") or that ctest names by its printed value ("# GetParam() =
# 48-byte object <...>", addresses included).
execute_process(COMMAND "${CTEST}" -N WORKING_DIRECTORY "${BUILD_DIR}" OUTPUT_VARIABLE listing
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "test names: ctest -N failed in ${BUILD_DIR}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(count 0)
set(offenders "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^ *Test +#[0-9]+: (.*)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  math(EXPR count "${count} + 1")
  if(name MATCHES "#" OR name MATCHES "byte object" OR name MATCHES "/[0-9]+$" OR name MATCHES "[ \t]")
    string(APPEND offenders "\n  ${name}")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "test names: ctest -N listed no tests in ${BUILD_DIR}")
endif()
if(offenders)
  message(FATAL_ERROR "test names: these names are an index or printed bytes, not the case's words:"
                      "${offenders}\nGive the INSTANTIATE_TEST_SUITE_P a name generator that names each case"
                      " in its own words: a `const char* name` field in the case and"
                      " [](const auto& p) { return std::string(p.param.name); } as its fourth argument"
                      " (support/CaseName.h makes a name of a phrase).")
endif()
message(STATUS "test names: all ${count} names are words")
