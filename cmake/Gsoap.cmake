# gSOAP for the SOAP services: one runtime target, the shared envelope library, and code generation.
#
# A service keeps one hand-written gSOAP interface header and, in its CMakeLists.txt, calls
#
#   kvx_soap_service(UserSoap HEADER ${CMAKE_CURRENT_SOURCE_DIR}/soap/userService.h NAMESPACE UserSoap)
#   kvx_library(SvcUser MODULE PRIVATE_LINKS UserSoapClient ServiceCore CommonKit Waypoints PlatformOS)
#
# (A new add-in has AddinKit's shape, services/AddinKit/README.md: its soap header, its records, one
# class per service over AddinKit::CServT, the manager's list. The add-in contract is
# ServiceCore/WSAddin.h, and CommonKit/SoapCall.h holds what a call does with its SOAP context:
# modes, time-outs, the session cookie, the fault report.)
#
# soapcpp2 runs at build time and everything it generates lives in the C++ namespace given, so
# add-ins loaded into one process never share a symbol. The call yields two static, PIC libraries:
#   <Name>Client   serialisers and the proxy class   (#include "<NS><Binding>Proxy.h"), for the add-in
#   <Name>Server   serialisers and the service class (#include "<NS><Binding>Service.h"), for PlatformServer
# where <Binding> is the header's "//gsoap ns1 service name:". Both carry GsoapRuntime and SoapEnv and
# share the object of the object library <Name>Serialisers (the serialisers with the proxy class).
#
# GsoapRuntime: every file that includes stdsoap2.h must see exactly the defines Debian's
# libgsoapssl++ was built with (its pkg-config flags, plus WITH_COOKIES, which pkg-config omits), or
# struct soap differs between our code and the runtime and memory is corrupted silently.

find_package(PkgConfig REQUIRED)
pkg_check_modules(KVX_GSOAP REQUIRED gsoapssl++)
find_program(KVX_SOAPCPP2 soapcpp2 REQUIRED)
set(KVX_GSOAP_IMPORT_DIR /usr/share/gsoap/import CACHE PATH "gSOAP import folder (stlvector.h, ...)")

if(NOT TARGET GsoapRuntime)
  add_library(GsoapRuntime INTERFACE)
  target_compile_options(GsoapRuntime INTERFACE ${KVX_GSOAP_CFLAGS})
  target_compile_definitions(GsoapRuntime INTERFACE WITH_COOKIES)
  target_link_directories(GsoapRuntime INTERFACE ${KVX_GSOAP_LIBRARY_DIRS})
  target_link_libraries(GsoapRuntime INTERFACE ${KVX_GSOAP_LIBRARIES})
endif()

#   kvx_soap_service(Name HEADER file.h NAMESPACE cxxns
#                    [OLD_VALUE_RULES [FLAGS_IN_ANY_CASE] | OLD_TIME_RULES | SHORTEST_DOUBLES]
#                    [CHILDREN_BY_LOCAL_NAME])
# OLD_VALUE_RULES: single values travel as the old run time read and wrote them (SoapEnv/WireValues.h),
# for the bindings whose servers were written against it; FLAGS_IN_ANY_CASE with it reads the flag words
# "true" and "false" in any letter case, as that binding's run time did; OLD_TIME_RULES keeps only its
# reading of times (six numbers at least), for a binding whose other values are the engine's.
# SHORTEST_DOUBLES: the engine's values, but each double goes out in the fewest digits that read back to the
# same double (SoapEnv's WireOutShortestDouble) instead of "%.17G", for a binding whose answers are mostly
# doubles (fewer bytes to write, deflate, inflate and parse; the same values).
# CHILDREN_BY_LOCAL_NAME: the children of every message and record are read by their local names,
# whatever prefix or namespace they carry (GsoapLocalNames.cmake), where the engine takes only unqualified
# ones and skips the others with their values.
function(kvx_soap_service name)
  cmake_parse_arguments(ARG "OLD_VALUE_RULES;FLAGS_IN_ANY_CASE;OLD_TIME_RULES;SHORTEST_DOUBLES;CHILDREN_BY_LOCAL_NAME"
                        "HEADER;NAMESPACE" ""
                        ${ARGN})
  if(NOT ARG_HEADER OR NOT ARG_NAMESPACE)
    message(FATAL_ERROR "kvx_soap_service(${name}): HEADER and NAMESPACE are required")
  endif()
  file(STRINGS ${ARG_HEADER} _svc REGEX "^//gsoap[ \t]+[A-Za-z0-9_]+[ \t]+service[ \t]+name:")
  list(LENGTH _svc _n)
  if(NOT _n EQUAL 1)
    message(FATAL_ERROR "kvx_soap_service(${name}): ${ARG_HEADER} needs exactly one '//gsoap <p> service name:' line")
  endif()
  string(REGEX REPLACE "^.*service[ \t]+name:[ \t]*([A-Za-z0-9_]+).*$" "\\1" _binding "${_svc}")

  set(_out ${CMAKE_CURRENT_BINARY_DIR}/soap-${name})
  set(_ns ${ARG_NAMESPACE})
  set(_files ${_out}/${_ns}C.cpp ${_out}/${_ns}H.h ${_out}/${_ns}Stub.h
             ${_out}/${_ns}${_binding}Proxy.cpp ${_out}/${_ns}${_binding}Proxy.h
             ${_out}/${_ns}${_binding}Service.cpp ${_out}/${_ns}${_binding}Service.h)
  # -j proxy and service classes holding a soap context, -q C++ namespace, -x no sample messages,
  # -w no WSDL/XSD, -L no soapClientLib/soapServerLib.
  set(_rules)
  set(_rules_script ${CMAKE_SOURCE_DIR}/cmake/GsoapValueRules.cmake)
  if(ARG_OLD_VALUE_RULES AND ARG_FLAGS_IN_ANY_CASE)
    set(_rules COMMAND ${CMAKE_COMMAND} -DSOURCE=${_out}/${_ns}C.cpp -DRULES=values-any-case -P ${_rules_script})
  elseif(ARG_OLD_VALUE_RULES)
    set(_rules COMMAND ${CMAKE_COMMAND} -DSOURCE=${_out}/${_ns}C.cpp -DRULES=values -P ${_rules_script})
  elseif(ARG_OLD_TIME_RULES)
    set(_rules COMMAND ${CMAKE_COMMAND} -DSOURCE=${_out}/${_ns}C.cpp -DRULES=times -P ${_rules_script})
  elseif(ARG_SHORTEST_DOUBLES)
    set(_rules COMMAND ${CMAKE_COMMAND} -DSOURCE=${_out}/${_ns}C.cpp -DRULES=shortest-doubles -P ${_rules_script})
  endif()
  set(_faults_script ${CMAKE_SOURCE_DIR}/cmake/GsoapProxyFaults.cmake)
  list(APPEND _rules COMMAND ${CMAKE_COMMAND} -DSOURCE=${_out}/${_ns}${_binding}Proxy.cpp -P ${_faults_script})
  set(_depends ${ARG_HEADER} ${KVX_SOAPCPP2} ${_rules_script} ${_faults_script} ${CMAKE_SOURCE_DIR}/cmake/GsoapRewrite.cmake)
  if(ARG_CHILDREN_BY_LOCAL_NAME)
    set(_names_script ${CMAKE_SOURCE_DIR}/cmake/GsoapLocalNames.cmake)
    list(APPEND _rules COMMAND ${CMAKE_COMMAND} -DSOURCE=${_out}/${_ns}C.cpp -P ${_names_script})
    list(APPEND _depends ${_names_script})
  endif()
  add_custom_command(OUTPUT ${_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}
    COMMAND ${KVX_SOAPCPP2} -j -x -w -L -q${_ns} -d ${_out} -I${KVX_GSOAP_IMPORT_DIR} ${ARG_HEADER} > ${_out}/soapcpp2.log
    ${_rules}
    DEPENDS ${_depends}
    COMMENT "soapcpp2 ${name} (${_ns})"
    VERBATIM)

  # The proxy's compile time is mostly the parse of the large generated headers it shares with the
  # serialisers, so the two compile as one translation unit, <NS>CProxy.cpp, into an object library
  # both static libraries take their object from: the serialisers (<NS>C.cpp, the largest file of
  # the build) are compiled once, and the server carries the proxy class it never calls. The service
  # class stays apart: its operations are the server's to define, so an add-in cannot carry it.
  set(_shared ${_out}/${_ns}CProxy.cpp)
  file(CONFIGURE OUTPUT ${_shared} CONTENT [[// The generated serialisers and proxy of @_ns@, compiled as one.
#include "@_ns@C.cpp"
#include "@_ns@@_binding@Proxy.cpp"
]] @ONLY)
  set_source_files_properties(${_out}/${_ns}C.cpp ${_out}/${_ns}${_binding}Proxy.cpp PROPERTIES HEADER_FILE_ONLY ON)

  # The generated code is not ours to keep warning-free. It is also the costliest code of the build
  # to compile and the least worth stepping through: -O1 without debug information halves its
  # compile time (the serialisers are not where a call's time goes; see the notes).
  set_source_files_properties(${_shared} ${_out}/${_ns}${_binding}Service.cpp
    PROPERTIES COMPILE_OPTIONS "-w;${KVX_GENERATED_CONFIG_FLAGS}")

  foreach(_side Serialisers Client Server)
    if(_side STREQUAL "Serialisers")
      add_library(${name}${_side} OBJECT ${_shared} ${_out}/${_ns}C.cpp ${_out}/${_ns}${_binding}Proxy.cpp)
    elseif(_side STREQUAL "Client")
      add_library(${name}${_side} STATIC $<TARGET_OBJECTS:${name}Serialisers>)
    else()
      add_library(${name}${_side} STATIC ${_out}/${_ns}${_binding}Service.cpp $<TARGET_OBJECTS:${name}Serialisers>)
    endif()
    set_target_properties(${name}${_side} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${name}${_side} SYSTEM PUBLIC ${_out})
    # The envelope and fault serialisers come from SoapEnv only.
    target_compile_definitions(${name}${_side} PUBLIC WITH_NOGLOBAL)
    target_link_libraries(${name}${_side} PUBLIC SoapEnv GsoapRuntime)
  endforeach()
endfunction()
