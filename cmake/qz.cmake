# Helpers shared by every folder's CMakeLists.

# qz_library(NAME SOURCES... [LINK libs...]) : a shared library in the output folder.
function(qz_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  install(TARGETS ${name} LIBRARY DESTINATION ${QZ_INSTALL_DIR} RUNTIME DESTINATION ${QZ_INSTALL_DIR})
endfunction()

# qz_test(NAME SOURCES... [LINK libs...]) : a GoogleTest program run by CTest.
function(qz_test name)
  if(NOT QZ_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QZ_TEST=1")
endfunction()
