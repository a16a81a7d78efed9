# Helpers that keep every target's flags the same.

# Narrow literals of the module are GB bytes, as in the original resources.
# GB18030 gives the same bytes as GBK for every GBK character; unlike GBK it can also encode the
# "\u00b5s" literal of libstdc++'s C++20 <chrono> (pulled in by every Qt header), which GBK rejects.
# -Wno-restrict, -Wno-stringop-overflow, -Wno-array-bounds: GCC 12 reports false positives on inlined std::string
# assignments (its bugs 105651, 106199 and 105329).
function(kvtr_module_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds -fexec-charset=GB18030)
  if(KVTR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(kvtr_shared_runtime name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} SHARED ${sources})
  # The runtime exports everything: the module, the host and the stand-ins all use it.
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
  kvtr_module_flags(${name})
  target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/KvtrPch.h)
endfunction()

function(kvtr_layer name dir below)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${below})
  kvtr_module_flags(${name})
  target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/KvtrPch.h)
endfunction()

# One test program per test source file, so that a broken test file stops only itself. The tests of
# the folders in KVTR_MODULE_TEST_DIRS carry the label "module-suite" (ctest -L module-suite) and
# are built by the target kvtr_module_tests: the suite that every edition of the module passes.
function(kvtr_tests dir)
  set(label ${dir})
  if(dir IN_LIST KVTR_MODULE_TEST_DIRS)
    set(label module-suite)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(src ${sources})
    get_filename_component(stem ${src} NAME_WE)
    set(target ${dir}_${stem})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARGN} kvtr_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
    kvtr_module_flags(${target})
    # GCC 12 also misreads string concatenations in test fixtures as over-reads.
    target_compile_options(${target} PRIVATE -Wno-stringop-overread)
    target_precompile_headers(${target} REUSE_FROM kvtr_test_pch)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # The environment goes through env(1) as the test launcher: a test property of several
    # variables would be split apart by the discovery step.
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
      "/usr/bin/env;QT_QPA_PLATFORM=offscreen;KVTR_SOURCE_DIR=${CMAKE_SOURCE_DIR};KVTR_BIN_DIR=${KVTR_OUT}")
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 60 LABELS ${label})
    if(label STREQUAL "module-suite")
      add_dependencies(kvtr_module_tests ${target})
    endif()
  endforeach()
endfunction()
