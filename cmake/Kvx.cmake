# Helpers shared by every deliverable's CMakeLists.txt.
#
#   kvx_library(Name SHARED|MODULE [LINKS ...] [PRIVATE_LINKS ...])
#       Builds lib<Name>.so (SHARED) or <Name>.so (MODULE, a plug-in) from src/*.cpp of the
#       current folder; include/ is public. Symbols are hidden unless marked KVX_API.
#   kvx_program(Name [LINKS ...])
#       Builds the program <Name> from src/*.cpp.
#   kvx_tests(Name [LINKS ...] [LABELS ...] [DIR folder])
#       Builds tests/*.cpp (or <folder>/*.cpp) into one GoogleTest program <Name> and registers
#       each test with ctest.

function(kvx_library name kind)
  cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS;SOURCES" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.c)
  add_library(${name} ${kind} ${_src} ${ARG_SOURCES})
  if(kind STREQUAL "MODULE")
    set_target_properties(${name} PROPERTIES PREFIX "")
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

function(kvx_program name)
  cmake_parse_arguments(ARG "" "" "LINKS;SOURCES" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_executable(${name} ${_src} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
endfunction()

function(kvx_tests name)
  cmake_parse_arguments(ARG "" "DIR" "LINKS;LABELS;SOURCES" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR tests)
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  add_executable(${name} ${_src} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    KVX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    KVX_BIN_DIR="${KVX_BIN_DIR}")
  include(GoogleTest)
  # An empty LABELS value would swallow the next property name, so it is only given when set.
  set(_props TIMEOUT 600)
  if(ARG_LABELS)
    list(APPEND _props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${KVX_BIN_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${_props})
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt, in name order. Targets
# may name each other before they are defined, so the order does not matter for linking.
function(kvx_add_subfolders)
  file(GLOB _children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_c IN LISTS _children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_c}/CMakeLists.txt)
      add_subdirectory(${_c})
    endif()
  endforeach()
endfunction()

#   kvx_benchmark(Name [LINKS ...])
#       Builds bench/*.cpp into the Google Benchmark program <Name> (not part of ctest; `make bench`
#       runs every program named *Bench in the program folder).
function(kvx_benchmark name)
  cmake_parse_arguments(ARG "" "" "LINKS;SOURCES" ${ARGN})
  find_package(benchmark REQUIRED)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  add_executable(${name} ${_src} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark Threads::Threads)
endfunction()

#   kvx_fuzzer(Name SOURCES file.cpp [LINKS ...])
#       A libFuzzer target, built only in a clang build configured with -DKVX_FUZZ=ON
#       (scripts/fuzz.sh does that in build-fuzz). Its seed corpus is fuzz/corpus-<Name>/.
function(kvx_fuzzer name)
  cmake_parse_arguments(ARG "" "" "LINKS;SOURCES" ${ARGN})
  if(NOT KVX_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
endfunction()

include(Gsoap)
