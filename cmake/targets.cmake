# lookalike_library(<name> [PUBLIC <libraries>...] [PRIVATE <libraries>...])
# Makes one static library of every source file below the calling folder.
function(lookalike_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} ${ARGN})
endfunction()

# lookalike_tests(<name> <libraries>...)
# Makes one test program of every source file below the calling folder.
function(lookalike_tests name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/test-bin)
  target_link_libraries(${name} PRIVATE ${ARGN} test_support GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES TIMEOUT 600)
endfunction()

# lookalike_fuzzer(<name> <source> <libraries>...)
# With LOOKALIKE_FUZZ on, makes a fuzz target and lists it in fuzzers.txt for ./check.
function(lookalike_fuzzer name source)
  if(LOOKALIKE_FUZZ)
    add_executable(${name} ${source})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz-bin)
    target_link_libraries(${name} PRIVATE ${ARGN})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name})
    set_property(GLOBAL APPEND PROPERTY lookalike_fuzzers $<TARGET_FILE:${name}>)
  endif()
endfunction()
add_custom_target(fuzzers)
