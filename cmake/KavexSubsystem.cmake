# kavex_subsystem(NAME DEPS...): a static library kavex_NAME from every .cpp of
# the current folder and its subfolders. Globbing keeps each subsystem's file
# list inside its own folder.
function(kavex_subsystem name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(kavex_${name} STATIC ${sources})
  target_include_directories(kavex_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(kavex_${name} PUBLIC ${ARGN})
  kavex_warnings(kavex_${name})
endfunction()

# kavex_subsystem_tests(NAME DEPS...): one GoogleTest executable per test folder.
function(kavex_subsystem_tests name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARGN} kavex_test_support GTest::gtest_main GTest::gmock)
  target_include_directories(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  kavex_warnings(test_${name})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "KAVEX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
