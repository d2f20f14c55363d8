# The layering check (ctest "Layering", scripts/check-layering.py): the build graph as CMake knows it,
# written at the end of the configure step to build/kvx/targets.txt, one target a line:
#   name <TAB> type <TAB> mark <TAB> source folder <TAB> sources <TAB> links <TAB> include folders
#   <TAB> exported include folders
# (lists |-separated, an empty field kept as such). The mark is what only CMake knows: "test" for a
# test program or a test program's precompiled-header host, "bench" for a benchmark, "fuzz" for a
# fuzzer, else empty. Which other targets are the tests' helpers the script decides from where their
# sources lie, with its one list of the folders that hold no product code. An ALIAS target that a link
# or include names gets a line of its own, "name <TAB> ALIAS <TAB> the target it names", since only
# CMake can tell an alias from an outside library.
function(_kvx_layering_graph)
  _kvx_folder_targets(_targets ${CMAKE_SOURCE_DIR})
  set(_benchmarks)
  if(TARGET benchmarks)
    get_target_property(_benchmarks benchmarks MANUALLY_ADDED_DEPENDENCIES)
  endif()
  set(_lines)
  set(_names)
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(_dir ${_t} SOURCE_DIR)
    get_target_property(_test ${_t} KVX_TEST_PROGRAM)
    get_target_property(_helper ${_t} KVX_TEST_HELPER)
    set(_mark "")
    if(_test OR _helper)
      set(_mark test)
    elseif(_t IN_LIST _benchmarks)
      set(_mark bench)
    elseif(KVX_FUZZ AND _t MATCHES "Fuzzer$")
      set(_mark fuzz)
    endif()
    set(_sources)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_list ${_t} SOURCES)
      foreach(_s IN LISTS _list)
        if(NOT _s MATCHES "^\\$<")
          cmake_path(ABSOLUTE_PATH _s BASE_DIRECTORY ${_dir})
        endif()
        list(APPEND _sources ${_s})
      endforeach()
    endif()
    list(JOIN _sources "|" _line)
    string(PREPEND _line "${_t}\t${_type}\t${_mark}\t${_dir}\t")
    foreach(_props "LINK_LIBRARIES;INTERFACE_LINK_LIBRARIES" "INCLUDE_DIRECTORIES;INTERFACE_INCLUDE_DIRECTORIES"
                   "INTERFACE_INCLUDE_DIRECTORIES")
      set(_values)
      foreach(_prop IN LISTS _props)
        if(_type STREQUAL "INTERFACE_LIBRARY" AND NOT _prop MATCHES "^INTERFACE_")
          continue()
        endif()
        get_target_property(_value ${_t} ${_prop})
        if(_value)
          list(APPEND _values ${_value})
        endif()
      endforeach()
      list(REMOVE_DUPLICATES _values)
      # Kept as written (generator expressions unevaluated): the script reads the target names in them.
      list(JOIN _values "|" _values)
      # Appended as text, not as a list element: list(APPEND) drops an empty first field.
      string(APPEND _line "\t${_values}")
      string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" _words "${_values}")
      list(APPEND _names ${_words})
    endforeach()
    list(APPEND _lines "${_line}")
  endforeach()
  list(REMOVE_DUPLICATES _names)
  foreach(_n IN LISTS _names)
    if(TARGET ${_n})
      get_target_property(_real ${_n} ALIASED_TARGET)
      if(_real)
        list(APPEND _lines "${_n}\tALIAS\t${_real}")
      endif()
    endif()
  endforeach()
  list(JOIN _lines "\n" _text)
  # Written whole to a side file and then renamed, so a check that runs while a configure step
  # writes never reads half a graph.
  file(WRITE ${CMAKE_BINARY_DIR}/kvx/targets.txt.part "${_text}\n")
  file(RENAME ${CMAKE_BINARY_DIR}/kvx/targets.txt.part ${CMAKE_BINARY_DIR}/kvx/targets.txt)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _kvx_layering_graph)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME Layering
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-layering.py
                 --source ${CMAKE_SOURCE_DIR} --graph ${CMAKE_BINARY_DIR}/kvx/targets.txt)
# The check's own test: each kind of fault planted in a scratch tree and refused.
add_test(NAME LayeringCheck
         COMMAND ${Python3_EXECUTABLE} -m unittest -v test_check_layering
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/scripts)
set_tests_properties(LayeringCheck PROPERTIES ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")
