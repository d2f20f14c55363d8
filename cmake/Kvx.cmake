# Helpers shared by every deliverable's CMakeLists.txt.
#
#   kvx_library(Name SHARED|MODULE|STATIC [LINKS ...] [PRIVATE_LINKS ...] [PCH header ...])
#       Builds lib<Name>.so (SHARED) or <Name>.so (MODULE, a plug-in) from src/*.cpp of the
#       current folder; include/ is public. Symbols are hidden unless marked KVX_API. PCH names
#       costly headers most of its sources include (<...> form, found on the include path), to be
#       compiled once as the target's precompiled header.
#   kvx_without_gnu_unique(Target)
#       Compiles the target without GNU unique symbols (GCC's -fno-gnu-unique): a library that holds
#       one is never unloaded by dlclose. Clang makes none, so it needs no option.
#   kvx_program(Name [VERSION a.b.c.d] [LINKS ...])
#       Builds the program <Name> from src/*.cpp; VERSION embeds the marker os::GetFileVersion reads.
#   kvx_tests(Name [OWN_PROCESSES] [BOTH_STORES] [LINKS ...] [LABELS ...] [DIR folder] [PCH header ...])
#       Builds tests/*.cpp (or <folder>/*.cpp) into one GoogleTest program <Name> and registers
#       each test with ctest. Test programs share one precompiled header (GoogleTest and the
#       standard library, KVX_TEST_PCH_HEADERS); PCH adds costly headers of this program, which
#       then gets a precompiled header of its own. OWN_PROCESSES runs each test among processes of
#       its own (as screen tests always run): for tests that look for a program by its name.
#       BOTH_STORES registers each test a second time, named <test>.PostgreSQL, with KVX_TEST_STORE=postgresql:
#       the server's tests on its PostgreSQL store (standins/PlatformServer/testkit, TestStore.h).

function(kvx_library name kind)
  cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS;SOURCES;PCH" ${ARGN})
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
  if(ARG_PCH AND KVX_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
endfunction()

function(kvx_without_gnu_unique target)
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()

function(kvx_program name)
  cmake_parse_arguments(ARG "" "VERSION" "LINKS;SOURCES" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(ARG_VERSION)
    # The program's version as the marker os::GetFileVersion reads (the design's version resource).
    set(_marker ${CMAKE_CURRENT_BINARY_DIR}/${name}-version.cpp)
    file(CONFIGURE OUTPUT ${_marker} CONTENT "extern \"C\" __attribute__((used, visibility(\"default\"))) const char kvx_file_version_marker[] = \"KVXFILEVERSION=${ARG_VERSION}\";\n")
    list(APPEND _src ${_marker})
  endif()
  add_executable(${name} ${_src} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
endfunction()

# Build cost of the test programs (the larger half of a cold build). In the default RelWithDebInfo
# build their own sources are compiled at -O0 -g1: a fifth less than -O1 and the tests run as fast
# (their work is in the libraries under test, which keep their flags); line tables and function
# names stay for backtraces. A Debug build (README) debugs tests with full information.
option(KVX_PCH "Precompiled headers for the test programs and the costly libraries" ON)
set(KVX_TEST_CONFIG_FLAGS $<$<CONFIG:RelWithDebInfo>:-O0 -g1>)
# Every test program is compiled as a threaded program with 64-bit file offsets, the two
# definitions wxWidgets and the threaded libraries hand their users: a program that got them from
# what it links while its precompiled header was made without them could not use the header
# (gcc's "-Winvalid-pch") and compiled every test source without it. On x86-64 both change no type.
set(KVX_TEST_COMMON_FLAGS -pthread -D_FILE_OFFSET_BITS=64)
# Generated gSOAP sources in RelWithDebInfo: -O1 -g0 (cmake/Gsoap.cmake).
set(KVX_GENERATED_CONFIG_FLAGS $<$<CONFIG:RelWithDebInfo>:-O1 -g0>)
set(KVX_TEST_PATHS_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/include)
set(KVX_TEST_PCH_HEADERS
  <gtest/gtest.h> <KvxTestPaths.h>
  <algorithm> <atomic> <chrono> <cstdint> <cstdio> <cstring> <filesystem> <fstream> <functional>
  <map> <memory> <mutex> <set> <sstream> <string> <thread> <vector>)

# A launcher looks for a running client by its name, and the client for a running launcher. Where the
# kernel lets tests run among processes of their own (scripts/own-processes.sh, as root) they see the
# test's own programs only, and the tests that start a real client, a stand-in of it or a launcher run
# side by side: everything else they use (runtime, settings and program folders, ports) is the test's
# own. Elsewhere those tests name KVX_CLIENT_PROGRAM_LOCK, the lock client-program, and take turns.
execute_process(COMMAND unshare --pid --fork --mount-proc true RESULT_VARIABLE _kvx_own_processes
                OUTPUT_QUIET ERROR_QUIET)
if(_kvx_own_processes EQUAL 0)
  set(KVX_CLIENT_PROGRAM_LOCK "")
else()
  set(KVX_CLIENT_PROGRAM_LOCK LOCK client-program)
endif()

# Test programs take their precompiled header from a host target compiled as they are (executable
# code, GoogleTest's definitions, the test flags above; REUSE_FROM wants the same flags on both
# sides) but without the programs' path definitions, so the header is the same in every checkout
# and ccache can hand it, and every source built on it, to a fresh clone elsewhere. KvxTestPch
# serves every program without PCH of its own; a program with PCH gets <Name>Pch, which also links
# what the program links. A program whose flags drift gets gcc's "-Winvalid-pch" warning and
# compiles without the header, never wrongly.
function(_kvx_test_pch_host host)
  cmake_parse_arguments(ARG "" "" "LINKS;HEADERS" ${ARGN})
  if(TARGET ${host})
    return()
  endif()
  set(_src ${CMAKE_BINARY_DIR}/KvxTestPch.cpp)
  if(NOT EXISTS ${_src})
    file(WRITE ${_src} "// Holds a test program's precompiled header.\n")
  endif()
  add_library(${host} OBJECT ${_src})
  set_target_properties(${host} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${host} PRIVATE -fPIE ${KVX_TEST_COMMON_FLAGS} ${KVX_TEST_CONFIG_FLAGS})
  target_link_libraries(${host} PRIVATE ${ARG_LINKS} GTest::gtest Threads::Threads)
  target_include_directories(${host} PRIVATE ${KVX_TEST_PATHS_INCLUDE})
  target_precompile_headers(${host} PRIVATE ${KVX_TEST_PCH_HEADERS} ${ARG_HEADERS})
  # A part of the tests (the layering check reads it: its only source lies in the build folder).
  set_property(TARGET ${host} PROPERTY KVX_TEST_HELPER ON)
endfunction()

function(kvx_tests name)
  cmake_parse_arguments(ARG "OWN_PROCESSES;BOTH_STORES" "DIR" "LINKS;LABELS;LOCK;SOURCES;PCH" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR tests)
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  add_executable(${name} ${_src} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  # The two paths are calls into a source written here (cmake/include/KvxTestPaths.h) rather than
  # -D strings: with a precompiled header in use ccache hashes every -D, and absolute paths there
  # would keep a clone in another folder from every cached test object.
  set(_paths ${CMAKE_CURRENT_BINARY_DIR}/${name}.paths/KvxTestPaths.cpp)
  file(CONFIGURE OUTPUT ${_paths} CONTENT [[#include "KvxTestPaths.h"
const char* KvxTestDataDir() { return "${CMAKE_CURRENT_SOURCE_DIR}/tests/data"; }
const char* KvxTestBinDir() { return "${KVX_BIN_DIR}"; }
]])
  target_sources(${name} PRIVATE ${_paths})
  set_source_files_properties(${_paths} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_include_directories(${name} PRIVATE ${KVX_TEST_PATHS_INCLUDE})
  target_compile_definitions(${name} PRIVATE "KVX_TEST_DATA_DIR=KvxTestDataDir()" "KVX_BIN_DIR=KvxTestBinDir()")
  if(NOT KVX_PCH)
    target_compile_options(${name} PRIVATE "SHELL:-include KvxTestPaths.h")
  endif()
  target_compile_options(${name} PRIVATE ${KVX_TEST_COMMON_FLAGS} ${KVX_TEST_CONFIG_FLAGS})
  if(KVX_PCH AND ARG_PCH)
    _kvx_test_pch_host(${name}Pch LINKS ${ARG_LINKS} HEADERS ${ARG_PCH})
    target_precompile_headers(${name} REUSE_FROM ${name}Pch)
  elseif(KVX_PCH)
    _kvx_test_pch_host(KvxTestPch)
    target_precompile_headers(${name} REUSE_FROM KvxTestPch)
  endif()
  set_property(TARGET ${name} PROPERTY KVX_TEST_PROGRAM ON)
  include(GoogleTest)
  # Dates on the wire are local times (the servers are in China), so every test runs in the zone
  # that the demo data and the expected texts are written for, whatever the machine's own zone.
  # No test writes into the program folder: the fixture ProgramFolder (the root CMakeLists.txt)
  # lists it before them and compares after them.
  set(_props TIMEOUT 600 ENVIRONMENT "TZ=Asia/Shanghai" FIXTURES_REQUIRED ProgramFolder)
  # Tests that share something of the machine no test can choose for itself name a LOCK: ctest
  # runs no two tests of one lock at the same time.
  # Every test runs with settings, runtime and temporary folders of its own (scripts/own-folders.sh,
  # which runs the program, its listing at the build among them); tests that drive windows run each on
  # an X display of its own as well (scripts/own-display.sh): a window of one test never takes
  # another's pointer or focus, and screen tests run side by side.
  # How many run at once is the resource "screens" that make test gives ctest in build/screens.json
  # (SCREENS, three quarters of the tests at once, which are twice the jobs; at least two): each screen
  # test takes one of its slots. Tests that start a real client or launcher hold
  # KVX_CLIENT_PROGRAM_LOCK (below).
  if("gui" IN_LIST ARG_LABELS)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/own-display.sh)
    set(_screens ON)
  elseif(ARG_OWN_PROCESSES)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/own-processes.sh)
    set(_screens OFF)
  else()
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/own-folders.sh)
    set(_screens OFF)
  endif()
  # Every on-screen test program sets up its display through the test kit's ScreenTestEnvironment,
  # whose toolkit assertion handler fails the running test.
  if("gui" IN_LIST ARG_LABELS)
    find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
    target_link_libraries(${name} PRIVATE KvxTestKit ${wxWidgets_LIBRARIES})
    target_include_directories(${name} SYSTEM PRIVATE ${wxWidgets_INCLUDE_DIRS})
    target_compile_definitions(${name} PRIVATE ${wxWidgets_DEFINITIONS})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${KVX_BIN_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${_props})
  if(ARG_BOTH_STORES)
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${KVX_BIN_DIR}
      DISCOVERY_TIMEOUT 60
      TEST_SUFFIX .PostgreSQL
      TEST_LIST ${name}_PG_TESTS
      PROPERTIES ${_props} ENVIRONMENT_MODIFICATION KVX_TEST_STORE=set:postgresql)
  endif()
  # Labels and locks are lists, which the discovery's PROPERTIES would split into further property
  # names: they are set on the discovered tests (the list ${name}_TESTS) by a file ctest reads after
  # the discovery's own.
  # ctest starts the costliest tests first, and a fresh build has no measured costs yet: the long tests
  # (label large) and those that run one after another under a lock start before the rest, so the run
  # does not end waiting on them.
  set(_cost "")
  if("large" IN_LIST ARG_LABELS)
    set(_cost 300)
  elseif(ARG_LOCK)
    set(_cost 100)
  endif()
  if(ARG_LABELS OR ARG_LOCK)
    set(_set "")
    if(_cost)
      string(APPEND _set " COST ${_cost}")
    endif()
    if(_screens)
      string(APPEND _set " RESOURCE_GROUPS \"screens:1\"")
    endif()
    if(ARG_LABELS)
      string(APPEND _set " LABELS \"${ARG_LABELS}\"")
    endif()
    if(ARG_LOCK)
      string(APPEND _set " RESOURCE_LOCK \"${ARG_LOCK}\"")
    endif()
    set(_more ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(CONFIGURE OUTPUT ${_more} CONTENT "foreach(_t IN LISTS ${name}_TESTS ${name}_PG_TESTS)\n  set_tests_properties(\${_t} PROPERTIES${_set})\nendforeach()\n" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_more})
  endif()
endfunction()

# On-screen tests against PlatformServer on loopback (label gui, tests/scenario/*.cpp), signed in
# through the data layer (data/Reservoir/tests: SignInFixture.h) with the viewer's screen kit for
# screenshots (platform/viewer/view/tests/gui: ViewerGuiKit.h); the server and the service add-ins the
# data layer loads are built first.
#   kvx_server_screen_tests(Name [LINKS ...])
function(kvx_server_screen_tests name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  kvx_tests(${name} LINKS ${ARG_LINKS} Reservoir PlatformServerTestKit KvxTestKit PlatformOS LABELS gui DIR tests/scenario)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
  target_compile_options(${name} PRIVATE ${wxWidgets_CXX_FLAGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/data/Reservoir/tests
    ${PROJECT_SOURCE_DIR}/platform/viewer/view/tests/gui $<TARGET_PROPERTY:SvcUser,INTERFACE_INCLUDE_DIRECTORIES>)
  add_dependencies(${name} ServiceCore ServiceCoreSys SvcUser SvcRights SvcActivityLog SvcTJ SvcAZ SvcXKB SvcZJ SvcOpLog
    SvcProject SvcSLCommon SvcOrgan SvcVedivov SvcPlan SvcAudit PlatformServer)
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

#   kvx_libraries_first(Name library...)
#       Names the system libraries (as for -l: stdc++, c, crypto, ...) first among those the program
#       <Name> loads at its start, in that order: the C++ and C runtime, and the libraries its processes
#       map anyway (also through a library they load by name) that are bound at their load (Debian links
#       libcrypto, SQLite, libxml2, glib and many more -z now) and so look up hundreds or thousands of
#       their own symbols at once. The loader looks every symbol up through the process's libraries in
#       order, the program's own before those of a library it loads by name, so a look-up of a runtime
#       function walked every library of ours first, and SQLite's own lay in a module's list after all of
#       the program's (docs/ARCHITECTURE-NOTES.md). For a library loaded by name the libraries head its
#       own list, which the loader passes after the program's. The order is the measured one: by how
#       many look-ups end in each. None of our libraries defines a symbol of these but for inline
#       functions of libstdc++'s headers, whose copies are the same code, and the program itself stays
#       first. Not in the sanitizer builds, whose runtime must come first.
function(kvx_libraries_first name)
  if(KVX_FUZZ OR KVX_TSAN)
    return()
  endif()
  # The compiler's driver moves a -lc of its own command line behind everything: the linker is told.
  list(TRANSFORM ARGN PREPEND "LINKER:-l" OUTPUT_VARIABLE _first)
  target_link_options(${name} PRIVATE "LINKER:--push-state,--no-as-needed" ${_first} "LINKER:--pop-state")
endfunction()

#   kvx_benchmark(Name [DIR folder] [LINKS ...])
#       Builds bench/*.cpp (or DIR's *.cpp, for a second program of one folder) into the Google
#       Benchmark program <Name> (not part of ctest, nor of `make build`: the target `benchmarks`
#       builds them all, and `make bench` builds it and runs every program named *Bench in the
#       program folder).
function(kvx_benchmark name)
  cmake_parse_arguments(ARG "" "DIR" "LINKS;SOURCES" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR bench)
  endif()
  find_package(benchmark REQUIRED)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  add_executable(${name} ${_src} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark Threads::Threads)
  kvx_benchmark_target(${name})
endfunction()

#   kvx_benchmark_target(Name)
#       A program made some other way that `make bench` runs: built with the target `benchmarks`,
#       not with `make build`.
function(kvx_benchmark_target name)
  set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  add_dependencies(benchmarks ${name})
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

# Unity builds: the libraries, programs and test programs of KVX_UNITY_FOLDERS (and of their
# sub-folders) compile their sources in groups of at most KVX_UNITY_BATCH, one compiler run per group,
# so the headers they share are read and their templates instantiated once per group instead of once
# per source. Sources of one group share one translation unit, so file-local names (static, anonymous
# namespaces, macros) must not clash: a clash fails to compile in whoever adds the file, never
# silently. Generated gSOAP sources carry options of their own and so compile on their own (CMake
# leaves a source with COMPILE_OPTIONS out of unity sources). -DKVX_UNITY=OFF builds source by source.
option(KVX_UNITY "Unity builds for the libraries and programs of KVX_UNITY_FOLDERS" ON)
option(KVX_UNITY_TESTS "Unity builds for the test programs of KVX_UNITY_TEST_FOLDERS (with KVX_UNITY)" ON)
set(KVX_UNITY_FOLDERS
  platform foundation desktop data services projects client modules transfer pipeline launcher tools standins)
set(KVX_UNITY_BATCH 16)
# TextArchive and TextArchiveWide instantiate Boost.Serialization's archives from .ipp files that have
# no include guards, once per source: they cannot share a translation unit.
set(KVX_UNITY_EXCLUDE TextArchive TextArchiveWide)

# Test programs: every folder's; programs that cannot share translation units are left out by name.
set(KVX_UNITY_TEST_FOLDERS ${KVX_UNITY_FOLDERS})
set(KVX_UNITY_TEST_EXCLUDE)

# Sources often open with a using-directive. One that reached a source without it, or with another,
# could change what that source's names mean, so the sources of a target are grouped by their
# file-scope using-directives: a group shares one translation unit only with sources that say the
# same, at most KVX_UNITY_BATCH of them, in source order.
function(_kvx_unity_groups target)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A source included into a unity file counts as a header to gcc, which then warns about every
  # test fixture of an anonymous namespace that a test class derives from; built alone it is fine.
  target_compile_options(${target} PRIVATE $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
  foreach(_s IN LISTS _sources)
    cmake_path(ABSOLUTE_PATH _s BASE_DIRECTORY ${_source_dir})
    if(NOT _s MATCHES "\\.(c|cpp)$" OR NOT EXISTS ${_s} OR _s MATCHES "/KvxTestPaths\\.cpp$")
      continue()
    endif()
    file(STRINGS ${_s} _using REGEX "^using namespace ")
    string(MD5 _key "${_using}")
    string(SUBSTRING ${_key} 0 8 _key)
    if(NOT DEFINED _count_${_key})
      set(_count_${_key} 0)
    endif()
    math(EXPR _batch "${_count_${_key}} / ${KVX_UNITY_BATCH}")
    math(EXPR _count_${_key} "${_count_${_key}} + 1")
    set_source_files_properties(${_s} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${_key}_${_batch})
  endforeach()
endfunction()

# Every target of the folders `dirs` (absolute) and of their sub-folders, into `out`.
function(_kvx_folder_targets out)
  set(_all)
  foreach(_dir IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${_dir})
      continue()
    endif()
    get_property(_targets DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(_subs DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    _kvx_folder_targets(_more ${_subs})
    list(APPEND _all ${_targets} ${_more})
  endforeach()
  set(${out} ${_all} PARENT_SCOPE)
endfunction()

function(_kvx_unity_apply)
  if(NOT KVX_UNITY)
    return()
  endif()
  list(TRANSFORM KVX_UNITY_FOLDERS PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE _dirs)
  _kvx_folder_targets(_targets ${_dirs})
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    get_target_property(_test ${_t} KVX_TEST_PROGRAM)
    if(_test OR NOT _type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$"
       OR _t IN_LIST KVX_UNITY_EXCLUDE)
      continue()
    endif()
    _kvx_unity_groups(${_t})
  endforeach()
  if(NOT KVX_UNITY_TESTS)
    return()
  endif()
  list(TRANSFORM KVX_UNITY_TEST_FOLDERS PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE _dirs)
  _kvx_folder_targets(_targets ${_dirs})
  foreach(_t IN LISTS _targets)
    get_target_property(_test ${_t} KVX_TEST_PROGRAM)
    if(_test AND NOT _t IN_LIST KVX_UNITY_TEST_EXCLUDE)
      _kvx_unity_groups(${_t})
    endif()
  endforeach()
endfunction()
# Runs once every folder has defined its targets.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _kvx_unity_apply)

include(Gsoap)
include(Cryptopp)

# The client's shipped files: build/kvx/client-files.txt lists, relative to the program folder, the
# programs and libraries a client installation holds and every file the build puts into the program
# folder for the product to read at run time; the package tool packs what it lists. A file copied from
# a source is listed with its source after a TAB, and the package takes the source's bytes. Left out: test
# programs, benchmarks, fuzzers and the tests' helpers (sources in tests/, bench/, fuzz/, probe/, host/
# or shellstub/ folders), and the programs of stand-ins and fixture tools, which no installation holds.
#
#   kvx_program_file(<source> <path in the program folder>)
#       Copies a file the product reads (settings, pictures, templates) into the program folder at
#       configure time and lists it with its source.
#   kvx_program_data(<path in the program folder>... [SOURCE <source>])
#       Lists files and folders (ending in "/", taken whole) the build writes there some other way (a
#       folder copied after a target builds, a generated file). SOURCE names, for one path, the file or
#       folder it is copied from: the package takes the source's bytes of every file the source has.
function(kvx_program_file source path)
  if(NOT IS_ABSOLUTE ${source})
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  endif()
  configure_file(${source} ${KVX_BIN_DIR}/${path} COPYONLY)
  kvx_program_data(${path})
  # The package takes a file the build copies as it is from its source, not from the program folder,
  # where a run may have changed it.
  set_property(GLOBAL PROPERTY KVX_PROGRAM_SOURCE_${path} ${source})
endfunction()
function(kvx_program_data)
  cmake_parse_arguments(ARG "" "SOURCE" "" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KVX_PROGRAM_DATA ${ARG_UNPARSED_ARGUMENTS})
  if(ARG_SOURCE)
    set_property(GLOBAL PROPERTY KVX_PROGRAM_SOURCE_${ARG_UNPARSED_ARGUMENTS} ${ARG_SOURCE})
  endif()
endfunction()
set(KVX_NOT_SHIPPED_FOLDERS
  ${CMAKE_SOURCE_DIR}/standins/PlatformServer ${CMAKE_SOURCE_DIR}/standins/ModelFixtureGen
  ${CMAKE_SOURCE_DIR}/standins/ItemVaultGen ${CMAKE_SOURCE_DIR}/standins/FerryStub
  ${CMAKE_SOURCE_DIR}/standins/EstimatorStub ${CMAKE_SOURCE_DIR}/standins/StubClient
  # The launcher and its upgrader are installed with the launcher, not with a client.
  ${CMAKE_SOURCE_DIR}/launcher/KVXShell ${CMAKE_SOURCE_DIR}/standins/liveupgrade
  # The package tool makes the packages; it is no part of them.
  ${CMAKE_SOURCE_DIR}/launcher/tools)
# Sets `out` ON when one of the target's sources lies in a folder whose name matches `folders` (a
# regular expression alternative, "tests|bench"): the tests' helpers are told apart by their sources.
function(_kvx_sources_in target folders out)
  get_target_property(_dir ${target} SOURCE_DIR)
  get_target_property(_sources ${target} SOURCES)
  set(_found OFF)
  foreach(_s IN LISTS _sources)
    cmake_path(ABSOLUTE_PATH _s BASE_DIRECTORY ${_dir})
    if(_s MATCHES "/(${folders})/")
      set(_found ON)
    endif()
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()
function(_kvx_client_manifest)
  _kvx_folder_targets(_targets ${CMAKE_SOURCE_DIR})
  set(_lines)
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    get_target_property(_test ${_t} KVX_TEST_PROGRAM)
    get_target_property(_dir ${_t} SOURCE_DIR)
    get_target_property(_imported ${_t} IMPORTED)
    if(_test OR _imported OR NOT _type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    set(_skip OFF)
    foreach(_folder IN LISTS KVX_NOT_SHIPPED_FOLDERS)
      string(FIND "${_dir}/" "${_folder}/" _at)
      if(_at EQUAL 0)
        set(_skip ON)
      endif()
    endforeach()
    _kvx_sources_in(${_t} "tests|bench|fuzz|probe|host|shellstub" _helper)
    if(NOT _skip AND NOT _helper)
      # A program built into a folder of its own below the program folder (the feedback tool's).
      get_target_property(_out ${_t} RUNTIME_OUTPUT_DIRECTORY)
      set(_prefix "")
      if(_type STREQUAL "EXECUTABLE" AND _out AND NOT _out STREQUAL KVX_BIN_DIR)
        file(RELATIVE_PATH _prefix ${KVX_BIN_DIR} ${_out})
        set(_prefix "${_prefix}/")
      endif()
      list(APPEND _lines "${_prefix}$<TARGET_FILE_NAME:${_t}>")
    endif()
  endforeach()
  # The data, without what a listed folder already holds unless it has a source of its own (the package
  # takes that after the folder).
  get_property(_data GLOBAL PROPERTY KVX_PROGRAM_DATA)
  list(REMOVE_DUPLICATES _data)
  list(SORT _data)
  foreach(_path IN LISTS _data)
    set(_inside OFF)
    foreach(_folder IN LISTS _data)
      string(FIND "${_path}" "${_folder}" _at)
      if(_folder MATCHES "/$" AND NOT _path STREQUAL _folder AND _at EQUAL 0)
        set(_inside ON)
      endif()
    endforeach()
    get_property(_source GLOBAL PROPERTY KVX_PROGRAM_SOURCE_${_path})
    if(_inside AND NOT _source)
    elseif(_source)
      list(APPEND _lines "${_path}\t${_source}")
    else()
      list(APPEND _lines "${_path}")
    endif()
  endforeach()
  list(JOIN _lines "\n" _text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/kvx/client-files.txt CONTENT "${_text}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _kvx_client_manifest)
