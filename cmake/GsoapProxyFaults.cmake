# Run by kvx_soap_service on the proxy soapcpp2 wrote (-DSOURCE=<NS><Binding>Proxy.cpp): each call reads a
# failed answer's fault with SoapEnv's ReceiveFault (SoapEnv/ReceiveFault.h) in place of the engine's
# soap_recv_fault, so that a body holding neither the response nor a fault fails with the element mismatch.
# A generator that writes no such call fails the build instead of leaving the engine's reading unnoticed.
file(READ ${SOURCE} _text)
set(_call "return soap_recv_fault\\(soap, 0\\)")
string(REGEX MATCHALL "${_call}" _found "${_text}")
list(LENGTH _found _count)
if(_count EQUAL 0)
  message(FATAL_ERROR "${SOURCE}: no soap_recv_fault call found")
endif()
string(REGEX REPLACE "${_call}" "return ::soap_env::ReceiveFault(soap)" _text "${_text}")
file(WRITE ${SOURCE} "#include \"SoapEnv/ReceiveFault.h\"\n${_text}")
