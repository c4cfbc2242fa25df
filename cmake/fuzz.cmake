# libFuzzer targets: one executable per fuzz/<name>.cpp, built into <build>/fuzz/.
# The library is instrumented for coverage and sanitizers as well, so that the
# fuzzer sees (and checks) the code under test, not only the target itself.
option(YULEGRAB_FUZZ "Build the libFuzzer targets in fuzz/ (clang++ only)" OFF)

if(YULEGRAB_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "YULEGRAB_FUZZ needs clang++ (libFuzzer); configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()

  set(YULEGRAB_FUZZ_CHECKS -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_compile_options(yulegrab_lib PRIVATE
    -fsanitize=fuzzer-no-link,address,undefined ${YULEGRAB_FUZZ_CHECKS})
  # Whatever links the instrumented library needs the sanitizer runtimes, the
  # program and the tests included.
  target_link_options(yulegrab_lib INTERFACE -fsanitize=address,undefined)

  set(YULEGRAB_FUZZ_TARGETS)
  foreach(name clean_path convert cookie front_end quote)
    set(source ${PROJECT_SOURCE_DIR}/fuzz/${name}.cpp)
    set(target fuzz_${name})
    add_executable(${target} ${source})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined ${YULEGRAB_FUZZ_CHECKS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${target} PRIVATE yulegrab_lib)
    # The reference helpers are shared with the unit tests.
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    set_target_properties(${target} PROPERTIES
      OUTPUT_NAME ${name}
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    list(APPEND YULEGRAB_FUZZ_TARGETS ${target})
  endforeach()
  add_custom_target(fuzz DEPENDS ${YULEGRAB_FUZZ_TARGETS})
endif()
