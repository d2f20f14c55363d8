# Run by kvx_soap_service(... OLD_VALUE_RULES) on the serialisers soapcpp2 wrote (-DSOURCE=<NS>C.cpp):
# the readers of integers, longs, doubles, floats and times, the double and float writers, the boolean
# text reader and the writers of strings and empty strings become SoapEnv's (SoapEnv/WireValues.h).
# Each call site is there once or, when the binding has no member of its type, not at all; a changed
# generator that leaves none fails the build instead of keeping the engine's rules unnoticed.
# With -DRULES=times only the time reader is replaced; with -DRULES=values-any-case the flag words
# are read in any letter case; with -DRULES=shortest-doubles only the double writer is replaced, by the
# one that writes the fewest digits that read back to the same double.
file(READ ${SOURCE} _text)
set(_total 0)
set(_time_pair "soap_indateTime(soap, tag, a, type,=soapenv::WireInDateTime(soap, tag, a, type,")
set(_pairs "soap_inint(soap, tag, a, type,=soapenv::WireInInt(soap, tag, a, type,"
              "soap_indouble(soap, tag, a, type,=soapenv::WireInDouble(soap, tag, a, type,"
              "soap_outdouble(soap, tag, id, a, type,=soapenv::WireOutDouble(soap, tag, id, a, type,"
              "soap_infloat(soap, tag, a, type,=soapenv::WireInFloat(soap, tag, a, type,"
              "soap_outfloat(soap, tag, id, a, type,=soapenv::WireOutFloat(soap, tag, id, a, type,"
              "soap_s2bool(soap, soap_value(soap), a)=soapenv::WireS2Bool(soap, soap_value(soap), a)"
              "soap_inLONG64(soap, tag, a, type,=soapenv::WireInLong(soap, tag, a, type,"
              "${_time_pair}"
              ": soap_element_empty(soap, tag, id, type)=: soapenv::WireOutEmptyString(soap, tag, id, type)"
              "soap_string_out(soap, s->c_str(), 0)=soapenv::WireStringOut(soap, s->c_str(), 0)")
if(RULES STREQUAL "times")
  set(_pairs "${_time_pair}")
elseif(RULES STREQUAL "shortest-doubles")
  set(_pairs "soap_outdouble(soap, tag, id, a, type,=soapenv::WireOutShortestDouble(soap, tag, id, a, type,")
elseif(RULES STREQUAL "values-any-case")
  string(REPLACE "=soapenv::WireS2Bool(" "=soapenv::WireS2BoolAnyCase(" _pairs "${_pairs}")
endif()
foreach(_pair IN LISTS _pairs)
  string(REPLACE "=" ";" _pair "${_pair}")
  list(GET _pair 0 _from)
  list(GET _pair 1 _to)
  string(REPLACE "${_from}" "" _without "${_text}")
  string(LENGTH "${_text}" _n0)
  string(LENGTH "${_without}" _n1)
  string(LENGTH "${_from}" _nf)
  math(EXPR _count "(${_n0} - ${_n1}) / ${_nf}")
  if(_count GREATER 1)
    message(FATAL_ERROR "${SOURCE}: '${_from}' found ${_count} times, expected once at most")
  endif()
  math(EXPR _total "${_total} + ${_count}")
  string(REPLACE "${_from}" "${_to}" _text "${_text}")
endforeach()
if(_total EQUAL 0)
  message(FATAL_ERROR "${SOURCE}: none of the value readers and writers found")
endif()
file(WRITE ${SOURCE} "#include \"SoapEnv/WireValues.h\"\n${_text}")
