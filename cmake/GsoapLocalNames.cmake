# Run by kvx_soap_service(... CHILDREN_BY_LOCAL_NAME) on the serialisers soapcpp2 wrote (-DSOURCE=<NS>C.cpp):
# every child element a reader looks for by its plain name is looked for as ":name", which the engine
# matches by the local name alone, whatever prefix or namespace the element carries. The message elements
# keep their qualified names, so an answer must still come in the service's namespace. A generator that
# leaves no such call fails the build instead of reading children strictly unnoticed.
include(${CMAKE_CURRENT_LIST_DIR}/GsoapRewrite.cmake)
kvx_gsoap_rewrite(${SOURCE} "(soap_in_[A-Za-z0-9_]+\\(soap, \")([A-Za-z_][A-Za-z0-9_.-]*\", )" "\\1:\\2" ""
                  "child element reader")
