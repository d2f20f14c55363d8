# Run by kvx_soap_service on the proxy soapcpp2 wrote (-DSOURCE=<NS><Binding>Proxy.cpp): each call reads a
# failed answer's fault with SoapEnv's ReceiveFault (SoapEnv/CallFaults.h) in place of the engine's
# soap_recv_fault, so that a body holding neither the response nor a fault fails with the element mismatch.
# A generator that writes no such call fails the build instead of leaving the engine's reading unnoticed.
include(${CMAKE_CURRENT_LIST_DIR}/GsoapRewrite.cmake)
kvx_gsoap_rewrite(${SOURCE} "return soap_recv_fault\\(soap, 0\\)" "return ::soap_env::ReceiveFault(soap)"
                  "#include \"SoapEnv/CallFaults.h\"\n" "soap_recv_fault call")
